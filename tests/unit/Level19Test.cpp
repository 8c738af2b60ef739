// Level 19 seen from inside: the little sheep's way down the ladder and off along the road,
// which goes by the fixed step's length, not by the number of steps.
#include "game/levels/Level19.h"

#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

TEST(Level19Lamb, ClimbsDownThenRunsAlongTheRoadAtItsSpeedAndIsGoneAtFourSecondsWhateverTheStep) {
    for (const double step : {0.02, 0.01}) {
        SCOPED_TRACE(step);
        CommandLine cl;
        cl.fixedStep = step;
        GameHarness g(cl, std::make_unique<MemoryPreferenceStore>());
        g.engine.prefs().writeString("CurrentSheep", "Sheep1");
        g.start("Level19");
        ASSERT_TRUE(g.chooseAt("19.1", "Option B")); // the cage
        ASSERT_TRUE(g.until("\"ev\":\"stop\",\"phase\":\"19.2\"", 12));
        g.seconds(1.25);
        GameObject* lamb = g.find("SmallSheep");
        ASSERT_NE(lamb, nullptr);
        const Vec3 start = lamb->localPosition();
        ASSERT_GT(start.y, Level19::lambRoadY);
        g.tap("Option A"); // the ladder
        ASSERT_TRUE(g.until("\"name\":\"running\"", 1.1));
        // The run has begun in this frame; the fixed steps of the next ones move it.
        g.seconds(0.5);
        const float down = start.y - lamb->localPosition().y;
        EXPECT_NEAR(down, Level19::lambSpeed * 0.5f, Level19::lambSpeed * 0.025f);
        EXPECT_EQ(lamb->localPosition().x, start.x) << "it runs only once it is down";
        g.seconds(1.5);
        const float drop = start.y - Level19::lambRoadY;
        EXPECT_EQ(lamb->localPosition().y, Level19::lambRoadY);
        EXPECT_NEAR(lamb->localPosition().x - start.x, Level19::lambSpeed * 2.0f - drop,
                    Level19::lambSpeed * 0.03f);
        g.seconds(0.95);
        EXPECT_NE(g.find("SmallSheep"), nullptr);
        g.seconds(0.1);
        EXPECT_EQ(g.find("SmallSheep"), nullptr) << "the little sheep is gone 3 s after it ran";
    }
}
