// The faces the sheep makes in a failing option's scene: put on its head at the option's time,
// drawn over its face, and the face part gone when the red flag turns the sheep angry.
#include "game/levels/SheepExpression.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "tests/unit/GameHarness.h"

#include <climits>

using namespace woolly;
using namespace woolly::test;

namespace {

// The lowest and highest sorting order of the shown sprites under `obj`.
void orders(GameObject& obj, int& lo, int& hi) {
    if (!obj.activeInHierarchy()) return;
    if (auto* r = obj.get<SpriteRenderer>(); r && r->enabled() && !r->sprite().empty()) {
        lo = std::min(lo, static_cast<int>(r->sortingOrder()));
        hi = std::max(hi, static_cast<int>(r->sortingOrder()));
    }
    for (std::size_t i = 0; i < obj.childCount(); ++i)
        orders(*obj.childAt(i), lo, hi);
}

} // namespace

// 5.1's mallet fails at 2.38 s; the sheep strains from 1 s (its option's SheepExpression).
TEST(SheepExpression, GoesOnTheHeadAtItsTimeOverTheFaceAndLeavesTheFaceToTheRedFlag) {
    GameHarness g;
    g.start("Level5");
    ASSERT_TRUE(g.untilStop("5.1"));
    g.seconds(1.25);
    ASSERT_TRUE(g.choose(false));
    GameObject* sheep = g.gm().MainSheep.get();
    ASSERT_NE(sheep, nullptr);
    auto* figure = sheep->get<SkeletalAnimation>();
    GameObject* head = figure->boneObject("head");
    auto expressionOnHead = [&]() -> GameObject* {
        for (std::size_t i = 0; i < head->childCount(); ++i)
            if (head->childAt(i)->name() == "SheepExpression") return head->childAt(i);
        return nullptr;
    };
    g.seconds(0.9);
    EXPECT_EQ(expressionOnHead(), nullptr) << "not before its time";
    g.seconds(0.2);
    GameObject* worn = expressionOnHead();
    ASSERT_NE(worn, nullptr);
    // Over every part of the figure.
    int figureLo = INT_MAX, figureHi = INT_MIN, lo = INT_MAX, hi = INT_MIN;
    for (std::size_t i = 0; i < sheep->childCount(); ++i)
        if (sheep->childAt(i)->name() == "Skeleton") {
            GameObject& skeleton = *sheep->childAt(i);
            worn->setActive(false);
            orders(skeleton, figureLo, figureHi);
            worn->setActive(true);
        }
    orders(*worn, lo, hi);
    ASSERT_NE(hi, INT_MIN);
    EXPECT_GT(lo, figureHi);
    GameObject* face = worn->childAt(0);
    ASSERT_EQ(face->name(), "Face");
    EXPECT_TRUE(face->activeSelf());
    ASSERT_TRUE(g.until("\"color\":\"red\"", 3));
    g.seconds(0.05);
    EXPECT_EQ(figure->animationOn(2), "3-angry sheep");
    EXPECT_FALSE(face->activeSelf()) << "the angry face shows as it is";
    EXPECT_TRUE(worn->activeSelf()) << "the sweat stays";
    EXPECT_EQ(g.linesWith("warn"), 0);
}
