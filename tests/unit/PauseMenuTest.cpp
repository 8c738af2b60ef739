// The pause panel of a level, where the trace alone does not show enough: the game time it
// stops and gives back, and the pop-ups over which it does not open.
#include "GameHarness.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace woolly::test {
namespace {

bool pauseButtonShown(GameHarness& h) {
    GameObject* button = h.find("PausePanel/PauseBtn");
    return button && button->activeInHierarchy();
}

bool panelOpen(GameHarness& h) {
    return h.find("PausePanel/PausePop") != nullptr;
}

TEST(PauseMenu, HomeFromThePanelLeavesGameTimeRunningAtHome) {
    GameHarness h;
    h.start("_TestTwoStops");
    h.seconds(1);
    h.tap("PauseBtn");
    ASSERT_TRUE(h.engine.timeStopped());
    h.tap("PauseHomeBtn");
    ASSERT_TRUE(h.until("\"ev\":\"scene\",\"name\":\"_Home\"", 1));
    h.seconds(1);
    const double at = h.engine.clock().frameTime();
    h.seconds(1);
    EXPECT_FALSE(h.engine.timeStopped());
    EXPECT_NEAR(h.engine.clock().frameTime() - at, 1.0, 1e-6);
    EXPECT_FALSE(pauseButtonShown(h));
    EXPECT_FALSE(panelOpen(h));
}

TEST(PauseMenu, APopUpAboutTheSavedProgressKeepsThePanelShut) {
    // Either pop-up of the saved progress lies over every scene, a level too: while one is up,
    // the pause button hides and the back key opens no panel beneath it.
    for (const int which : {0, 1}) {
        SCOPED_TRACE(which == 0 ? "cannot be saved" : "found damaged");
        GameHarness h;
        h.start("_TestTwoStops");
        h.seconds(1);
        ASSERT_TRUE(pauseButtonShown(h));
        GameObject* alert = h.find("SaveAlert");
        ASSERT_NE(alert, nullptr);
        alert->childAt(which)->setActive(true);
        h.seconds(0.1);
        EXPECT_FALSE(pauseButtonShown(h));
        Input::of(h.engine).pushBackKey();
        h.seconds(0.1);
        EXPECT_FALSE(panelOpen(h));
        EXPECT_FALSE(h.engine.timeStopped());
        // Once it is closed, the level can be paused again.
        alert->childAt(which)->setActive(false);
        h.seconds(0.1);
        EXPECT_TRUE(pauseButtonShown(h));
        Input::of(h.engine).pushBackKey();
        h.seconds(0.1);
        EXPECT_TRUE(panelOpen(h));
    }
}

} // namespace
} // namespace woolly::test
