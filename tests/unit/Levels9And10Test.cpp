// Levels 9 and 10 seen from inside: where the ride of level 9 ends, the second scene of both
// levels served at a stop of any other name than the first, and the little sheep's way off.
#include "game/levels/Level10.h"
#include "game/levels/Level9.h"
#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

namespace {

// Plays `level` with the right option at each stop until the sheep halts at `phase`.
void reachStop(GameHarness& g, const std::string& level, const std::vector<std::string>& before,
               const std::string& phase) {
    // An ASSERT that fails in this helper ends only the helper; the calling test goes on from
    // there. The stops in `before` are all answered with Option B.
    g.start(level);
    for (const auto& p : before) {
        ASSERT_TRUE(g.until("\"phase\":\"" + p + "\""));
        g.seconds(1.25);
        g.tap("Option B");
    }
    ASSERT_TRUE(g.until("\"ev\":\"stop\",\"phase\":\"" + phase + "\""));
    g.seconds(1.25);
}

} // namespace

// The ride is watched through the board's position relative to its stop, and its end through the
// flag line of the option group.
TEST(Level9Ride, EndsWhereTheBoardHasGoneElevenUnitsFromTheStop) {
    GameHarness g;
    reachStop(g, "Level9", {}, "9.1");
    GameObject* board = g.engine.findByName("Level/9.1")->findChild("Skateboard");
    // Kept from before the ride, to show that the board moves along x only.
    const float y = board->position().y;
    g.tap("Option B");
    ASSERT_TRUE(g.until("\"group\":\"Option9.1\"", 20));
    // The board moves in steps and ends on the first one at or past rideEnd, so it may overshoot,
    // but by less than 0.1.
    EXPECT_GE(board->localPosition().x, Level9::rideEnd);
    EXPECT_LT(board->localPosition().x, Level9::rideEnd + 0.1f);
    EXPECT_FALSE(board->get<Level9>()->CanFollow);
    EXPECT_EQ(board->position().y, y);
    const float left = board->position().x;
    g.seconds(1);
    EXPECT_EQ(board->position().x, left) << "the board stays where the ride ended";
}

// Each level is brought to its second stop, which is then renamed before the option is tapped. The
// scene must still play, so the choice rests on the name not being the first stop's.
TEST(LevelSecondStops, AStopOfAnyOtherNameThanTheFirstPlaysTheSecondScene) {
    struct Case {
        const char* level;
        std::vector<std::string> before;
        const char* phase;
        const char* button;
        const char* sound;
        int sounds;
        double clearsAt;
    };
    // The second sound text has no closing quote, so it matches any clip whose name begins with
    // little_baa. The pliers text matches that one name only.
    for (const Case& c : {Case{"Level9", {"9.1"}, "9.2", "Option A", "\"clip\":\"pliers\"", 4, 5.0},
                          Case{"Level10", {"10.1"}, "10.2", "Option A", "\"clip\":\"little_baa", 2, 6.0}}) {
        GameHarness g;
        reachStop(g, c.level, c.before, c.phase);
        g.engine.findByName(std::string("Level/") + c.phase)->setName("9.9");
        // The group is renamed along with the stop, and the flag line is then expected under the
        // new name.
        g.engine.findByName(std::string("Option") + c.phase)->setName("Option9.9");
        g.tap(c.button);
        // The flag is bracketed by 0.05 s on each side: for a clear at 5.0 s there is no line at
        // 4.95 s and exactly one at 5.05 s.
        g.seconds(c.clearsAt - 0.05);
        EXPECT_EQ(g.linesWith("\"group\":\"Option9.9\""), 0) << c.level;
        g.seconds(0.1);
        EXPECT_EQ(g.linesWith("\"group\":\"Option9.9\""), 1) << c.level;
        EXPECT_EQ(g.linesWith(c.sound), c.sounds) << c.level;
        if (std::string(c.level) == "Level9") {
            EXPECT_EQ(g.find("FullFanceBefore"), nullptr);
        }
    }
}

// A lamb above the sheep bleats once for the hop and once for the run, giving 2. One that starts
// at the sheep's height skips the hop and bleats once.
TEST(Level10Lamb, HopsDownToTheSheepWithOneBleatAndRunsOffWithAnotherOrRunsAtOnceFromItsHeight) {
    struct Case {
        bool startsAtSheepHeight;
        int bleats;
    };
    for (const Case c : {Case{false, 2}, Case{true, 1}}) {
        GameHarness g;
        reachStop(g, "Level10", {"10.1"}, "10.2");
        GameObject* lamb = g.find("SmallSheep");
        const float sheepY = g.engine.findByTag("Player")->position().y;
        const Vec3 p = lamb->position();
        // The height is copied from the sheep, not typed in, so the two are exactly equal and no
        // way down is left.
        if (c.startsAtSheepHeight) lamb->setPosition({p.x, sheepY, 0});
        g.tap("Option A");
        g.seconds(4.0);
        EXPECT_EQ(g.linesWith("\"clip\":\"little_baa"), 0);
        // In both cases nothing is heard up to 4.0 s, and by 4.5 s the hop, if there is one, is
        // over and the run has begun.
        g.seconds(0.5);
        EXPECT_EQ(g.linesWith("\"clip\":\"little_baa"), c.bleats) << c.startsAtSheepHeight;
        // The comparison is exact, so a lamb that hops down has to end on the sheep's height
        // itself, not merely near it.
        EXPECT_EQ(lamb->position().y, sheepY);
        EXPECT_GT(lamb->position().x, p.x);
        auto* script = g.engine.findByName("Level/10.2")->findChild("Plank")->get<Level10>();
        EXPECT_TRUE(script->c);
        EXPECT_EQ(script->d, !c.startsAtSheepHeight);
        g.seconds(4);
        EXPECT_EQ(g.find("SmallSheep"), nullptr) << "the little sheep is gone 4 s after it ran";
    }
}
