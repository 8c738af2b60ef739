// An actor whose stop is behind the sheep is gone or out of its way: the fox of "7.1" after a
// continue at "7.2", the man of "12.2" once he has fled home.
#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

// Level 7 continued at "7.2": the fox of "7.1" walks in from the right to its place behind the
// sheep. It must not walk back through the sheep: it stays away.
TEST(ActorsOfEarlierStops, TheFoxOfAClearedStopDoesNotWalkThroughTheSheep) {
    GameHarness g;
    g.start("Level7");
    ASSERT_TRUE(g.untilStop("7.1"));
    g.seconds(1.25);
    ASSERT_TRUE(g.choose(true));
    ASSERT_TRUE(g.untilStop("7.2"));
    g.seconds(1.25);
    ASSERT_TRUE(g.choose(false));
    ASSERT_TRUE(g.until("\"name\":\"continue\",\"shown\":true", 20));
    g.tap("ContinueBtn");
    ASSERT_TRUE(g.until("\"ev\":\"scene\"", 10));
    ASSERT_TRUE(g.untilStop("7.2", 1));
    GameObject* sheep = g.gm().MainSheep.get();
    ASSERT_NE(sheep, nullptr);
    for (int frame = 0; frame < 6 * 60; ++frame) {
        g.seconds(1.0 / 60);
        GameObject* fox = g.engine.tryFindByTag("Fox");
        if (fox) {
            ASSERT_GT(fox->position().x, sheep->position().x + 1.5f) << "frame " << frame;
        }
    }
}

// Level 12: the man of "12.2" flees home and goes in; at "12.3" he is not standing at his door,
// running on the spot.
TEST(ActorsOfEarlierStops, TheManOfTwelveTwoGoesInOnceHome) {
    GameHarness g;
    g.start("Level12");
    for (const char* stop : {"12.1", "12.2"}) {
        ASSERT_TRUE(g.untilStop(stop)) << stop;
        g.seconds(1.25);
        ASSERT_TRUE(g.choose(true)) << stop;
    }
    GameObject* man = g.find("Man");
    ASSERT_NE(man, nullptr);
    ASSERT_TRUE(g.until("\"group\":\"Option12.2\"", 20));
    EXPECT_FALSE(man->activeSelf());
    ASSERT_TRUE(g.untilStop("12.3"));
    EXPECT_FALSE(man->activeSelf());
}
