// The level UI's objects are found once; each missing one is one warn line naming where it
// was looked for, and nothing below it is reported again.
#include "game/play/LevelUi.h"

#include "platform/ui/Image.h"
#include "tests/unit/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace woolly;
using namespace woolly::test;

namespace {
// The warn lines' texts, with the trace's escaping of quotes undone.
std::vector<std::string> warnings(Engine& engine) {
    std::vector<std::string> out;
    for (std::string line : engine.trace().lines()) {
        if (line.find("\"ev\":\"warn\"") == std::string::npos) continue;
        for (std::size_t at = 0; (at = line.find("\\\"", at)) != std::string::npos; ++at)
            line.erase(at, 1);
        out.push_back(line);
    }
    return out;
}
} // namespace

TEST(LevelUi, EachMissingObjectIsReportedOnceWithItsPlace) {
    EngineFixture fx;
    Engine& e = fx.engine;
    // A level canvas with only the clear pop-up (and in it only the gift meter without its
    // twin); no continue offer, fail pop-up or gift canvas.
    auto* ui = e.createObject("GameUI");
    auto* canvas = e.createObject("LevelCanvas", ui);
    e.createObject("Hud", canvas);
    auto* clear = e.createObject("ClearPop", canvas);
    auto* outfit = e.createObject("OutfitFill", e.createObject("Content", clear));
    auto* meter = e.createObject("Meter", outfit);
    meter->add<Image>();

    LevelUi handles;
    handles.bindPersistent(e);
    EXPECT_EQ(handles.clearPop.get(), clear);
    EXPECT_EQ(handles.giftMeter.get(), meter->get<Image>());
    EXPECT_FALSE(handles.askPop || handles.failPop || handles.giftPop || handles.timerText ||
                 handles.boxParent || handles.giftMeterTwin);

    const std::vector<std::string> expected = {
        R"("GameUI" has no child 1 (gift canvas))",
        R"("GameUI/LevelCanvas" has no child 2 (continue offer))",
        R"("GameUI/LevelCanvas" has no child 3 (fail pop-up))",
        R"(no "AchieveCoinText" in "GameUI/LevelCanvas/ClearPop")",
        R"(no "SpawnedCoinParent" in "GameUI/LevelCanvas/ClearPop")",
        R"(no "DoubleRewardBtn" in "GameUI/LevelCanvas/ClearPop")",
        R"(no "multiplier" in "GameUI/LevelCanvas/ClearPop")",
        R"("GameUI/LevelCanvas/ClearPop/Content/OutfitFill" has no child 1 (gift meter twin holder))",
    };
    const std::vector<std::string> seen = warnings(e);
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(seen[i].find("level UI: " + expected[i]), std::string::npos) << seen[i];
    }
}
