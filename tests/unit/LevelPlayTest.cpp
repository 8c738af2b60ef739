// Level play seen from inside: the values and objects behind the trace lines.
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

namespace {
// The share of the level bar that is filled, from 0 to 1. The lookups are not checked for null, so
// call it only in a scene that has the level UI.
float progress(GameHarness& g) {
    return g.find("LevelFillImg")->get<Image>()->fillAmount();
}
// The marks of cleared stops in the scene.
std::vector<GameObject*> clearedMarks(GameHarness& g) {
    // Found through the sprite renderers, whose parent carries the name; a mark with two such
    // children would be listed twice, and the size checks below count on one. A renderer on a root
    // object has no parent and is passed over.
    std::vector<GameObject*> out;
    for (SpriteRenderer* r : g.engine.findAllByType<SpriteRenderer>())
        if (GameObject* p = r->object().parent(); p && p->name() == "StopCleared") out.push_back(p);
    return out;
}
} // namespace

TEST(LevelPlay, AGreenFlagHidesTheGroupAndTheBarEasesToTheNewShare) {
    GameHarness g;
    g.start("_TestTwoStops");
    EXPECT_FLOAT_EQ(progress(g), 0.0f);
    ASSERT_TRUE(g.until("\"ev\":\"stop\""));
    GameObject* group = g.find("Option91.1");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->activeSelf());
    // The option is tapped 1.25 s after the stop is reached, and up to then no mark may stand.
    g.seconds(1.25);
    EXPECT_TRUE(clearedMarks(g).empty());
    g.tap("Option A");
    ASSERT_TRUE(g.until("\"color\":\"green\""));
    EXPECT_FALSE(group->activeSelf());
    // Where the stop's sign stood, the mark of a cleared stop.
    const auto marks = clearedMarks(g);
    // Fatal, because the next lines read marks[0].
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0]->position().x, group->position().x, 1e-4f);
    EXPECT_NEAR(marks[0]->position().y, group->position().y, 1e-4f);
    // The count of cleared stops lags behind the green flag: still 0 when the flag is traced, 1
    // half a second later.
    EXPECT_EQ(GameManager::clearedPhase, 0);
    g.seconds(0.5);
    EXPECT_EQ(GameManager::clearedPhase, 1);
    // The bar moves at 0.9 a second toward 1/2: partway after a quarter second, there after 0.6.
    g.seconds(0.25);
    EXPECT_GT(progress(g), 0.1f);
    EXPECT_LT(progress(g), 0.5f);
    // From 0 to 1/2 at 0.9 a second takes about 0.56 s, so 0.65 s after the count was seen to
    // change the bar must have stopped exactly at its share, without running past it.
    g.seconds(0.4);
    EXPECT_FLOAT_EQ(progress(g), 0.5f);
}

TEST(LevelPlay, TheCountdownStartsTheNoNeedAnimationAtThreeAndSpendsTheButtonAfterZero) {
    GameHarness g;
    g.start("_TestTwoStops");
    ASSERT_TRUE(g.reachTheContinueOffer());
    // These pointers are taken once and the timer is read again after the retry below, so the test
    // relies on the level UI's objects outliving a retry.
    Animator* noNeed = g.find("No need Btn")->get<Animator>();
    GameObject* cont = g.find("ContinueBtn");
    GameObject* timer = g.find("TimerText");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(noNeed->enabled());
    // 2.9 s and then 0.2 s bracket the three second mark. The extra 0.1 s stays in the sum, so the
    // later checks fall at 6.1 s and 7.1 s, just past their marks and not on them.
    g.seconds(2.9);
    EXPECT_FALSE(noNeed->enabled());
    g.seconds(0.2); // 3 s: the count shows 3
    EXPECT_TRUE(noNeed->enabled());
    EXPECT_FLOAT_EQ(cont->get<Image>()->color().a, 1.0f);
    EXPECT_TRUE(timer->activeInHierarchy());
    g.seconds(3); // 6 s: the count shows 0 ...
    EXPECT_EQ(timer->get<Text>()->text(), "0");
    EXPECT_TRUE(timer->activeInHierarchy());
    g.seconds(1); // ... and at 7 s the time is up
    EXPECT_FLOAT_EQ(cont->get<Image>()->color().a, 0.5f);
    EXPECT_FALSE(cont->childAt(0)->activeSelf());
    EXPECT_FALSE(timer->activeInHierarchy()) << "the 0 does not stay while the offer waits";
    EXPECT_TRUE(g.find("TimeUp")->activeInHierarchy());
    // The one mark belongs to the stop cleared on the way to the offer.
    EXPECT_EQ(clearedMarks(g).size(), 1u) << "a red flag leaves no mark";
    // The next offer counts again from 5 on a timer that shows.
    g.tap("No need Btn");
    g.tap("RetryBtn");
    ASSERT_TRUE(g.reachTheContinueOffer());
    EXPECT_EQ(timer->get<Text>()->text(), "5");
    EXPECT_TRUE(timer->activeInHierarchy());
}

TEST(LevelPlay, AContinueStandsTheSheepAtTheFailedStopWithTheCameraOnItAndTheStopsClearedBefore) {
    GameHarness g;
    g.start("_TestTwoStops");
    ASSERT_TRUE(g.until("\"phase\":\"91.1\""));
    g.seconds(1.25);
    g.tap("Option A");
    ASSERT_TRUE(g.until("\"phase\":\"91.2\""));
    // A copy, taken while the sheep halts at the second stop: GameManager's own value is back at
    // zero by the end of the test.
    const Vec2 haltedAt = GameManager::lastPos;
    g.seconds(1.25);
    g.tap("Option B");
    ASSERT_TRUE(g.until("\"name\":\"continue\",\"shown\":true"));
    g.tap("ContinueBtn");
    // The continue loads the scene again, so the sheep is looked up only after that, once its
    // thinking animation shows that it stands at the stop.
    ASSERT_TRUE(g.until("\"ev\":\"scene\""));
    ASSERT_TRUE(g.until("2-thinking sheep"));
    GameObject* sheep = g.gm().MainSheep.get();
    ASSERT_NE(sheep, nullptr);
    EXPECT_NEAR(sheep->position().x, haltedAt.x, 1e-4);
    // The camera keeps 2.75 units to the right of the sheep.
    EXPECT_NEAR(g.gm().cam->position().x, haltedAt.x + 2.75f, 1e-3);
    // The count survives the reload, and with one of two stops cleared the bar starts at 1/2
    // instead of 0.
    EXPECT_EQ(GameManager::clearedPhase, 1);
    EXPECT_FLOAT_EQ(progress(g), 0.5f);
    // The saved position is used up by the continue, so a later start does not begin there. The
    // bound on the square means a length below 0.00001.
    EXPECT_TRUE(GameManager::lastPos.sqrMagnitude() < 1e-10f);
}

TEST(LevelPlay, ALevelWithoutStopsKeepsItsBarFull) {
    GameHarness g;
    g.start("_TestLevelUiPlay");
    g.seconds(0.5);
    // With no stops there is no share to work out from cleared and total, so the bar has to show
    // full rather than 0 of 0.
    EXPECT_EQ(g.gm().totalPhases, 0);
    EXPECT_FLOAT_EQ(progress(g), 1.0f);
}

TEST(LevelPlay, EachLevelSceneShowsItsOwnNumberAndTheNext) {
    for (int n = 1; n <= 4; ++n) {
        const std::string scene = "Level" + std::to_string(n);
        SCOPED_TRACE(scene);
        // A new harness for each level, so no progress carries over from the level before.
        GameHarness g;
        g.start(scene);
        g.seconds(0.1);
        EXPECT_EQ(g.find("CurrentLevel")->childAt(0)->get<Text>()->text(), std::to_string(n));
        EXPECT_EQ(g.find("NextLevel")->childAt(0)->get<Text>()->text(), std::to_string(n + 1));
    }
}

TEST(LevelPlay, AfterLevelTwentyTheBarShowsTheCountedNumbersUpToTheLargestItHolds) {
    struct Case {
        std::int32_t display;
        const char* current;
        const char* next;
    };
    const Case cases[] = {
        {21, "21", "22"},
        {2147483646, "2147483646", "2147483647"},
        // The next number stays at the largest a store holds instead of wrapping below zero.
        {2147483647, "2147483647", "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        GameHarness g;
        // The preferences are written before the scene starts, as a player past level 20 would
        // bring them along.
        g.engine.prefs().writeString("IsCrossed20", "Yes");
        g.engine.prefs().writeInt("Level", 21);
        g.engine.prefs().writeInt("DisplayLevelInt", c.display);
        // The scene is Level5, yet the bar must show 21 and 22 in the first case: once level 20 is
        // crossed the number comes from DisplayLevelInt and not from the scene.
        g.start("Level5");
        g.seconds(0.1);
        EXPECT_EQ(g.find("CurrentLevel")->childAt(0)->get<Text>()->text(), c.current);
        EXPECT_EQ(g.find("NextLevel")->childAt(0)->get<Text>()->text(), c.next);
    }
}
