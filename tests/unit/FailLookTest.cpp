// Every wrong option shows on the sheep before its red flag: on the frame before the flag the
// sheep wears a scared, hurt or stuck expression (the option's SheepExpression on its head bone),
// so a player sees what went wrong before the red tint comes.
#include "game/levels/WornExpression.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "tests/unit/GameHarness.h"

#include <sstream>

using namespace woolly;
using namespace woolly::test;

namespace {

// The expression the sheep wears on its head (its face, or, once an angry pose has taken the
// face's place, the sweat, stars or plaster that stay); null when it wears none.
GameObject* expressionWorn(GameHarness& g) {
    GameObject* sheep = g.gm().MainSheep.get();
    if (!sheep) return nullptr;
    auto* figure = sheep->get<SkeletalAnimation>();
    GameObject* head = figure ? figure->boneObject("head") : nullptr;
    if (!head) return nullptr;
    for (std::size_t i = 0; i < head->childCount(); ++i) {
        GameObject* worn = head->childAt(i);
        if (worn->activeInHierarchy() && worn->get<WornExpression>()) return worn;
    }
    return nullptr;
}

class FailLook : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(FailLook, EveryWrongOptionShowsOnTheSheepBeforeItsRedFlag) {
    const std::string level = "Level" + std::to_string(GetParam());
    std::vector<std::string> stops;
    {
        GameHarness g;
        g.start(level);
        stops = g.stops();
    }
    std::ostringstream faults;
    for (std::size_t wrongAt = 0; wrongAt < stops.size(); ++wrongAt) {
        GameHarness g;
        g.start(level);
        for (std::size_t k = 0; k <= wrongAt; ++k) {
            ASSERT_TRUE(g.untilStop(stops[k])) << stops[k];
            g.seconds(1.25);
            ASSERT_TRUE(g.choose(k != wrongAt)) << stops[k];
        }
        const std::size_t from = g.engine.trace().lines().size();
        bool shownBefore = false, flagged = false;
        for (int frame = 0; frame < 60 * 10 && !flagged; ++frame) {
            const bool shown = expressionWorn(g) != nullptr;
            g.engine.advanceFrame();
            const auto& lines = g.engine.trace().lines();
            for (std::size_t i = from; i < lines.size() && !flagged; ++i)
                flagged = lines[i].find("\"ev\":\"flag\",\"color\":\"red\"") != std::string::npos;
            if (flagged) shownBefore = shown;
        }
        if (!flagged)
            faults << stops[wrongAt] << ": no red flag within 10 s\n";
        else if (!shownBefore)
            faults << stops[wrongAt] << ": the red flag comes before the sheep shows what went wrong\n";
    }
    EXPECT_EQ(faults.str(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, FailLook, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return "Level" + std::to_string(p.param);
                         });
