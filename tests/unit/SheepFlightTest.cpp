// The thrown sheep of levels 15 and 16 comes down on the path: after the landing it stands at
// the walking height (local y 0) with no rigid body left, at full size, with its accessory
// (child 0) shown, and it walks on to the finish line.
#include "platform/physics/RigidBody.h"
#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

namespace {

struct Throw {
    std::string level;
    std::vector<std::string> rightButtons; // the right option's button at each stop, in order
    std::string lastGroup;
};

class SheepThrow : public ::testing::TestWithParam<Throw> {};

TEST_P(SheepThrow, LandsOnThePathAndWalksOn) {
    const Throw& c = GetParam();
    GameHarness g;
    g.start(c.level);
    for (const auto& button : c.rightButtons) {
        ASSERT_TRUE(g.until("\"ev\":\"stop\""));
        g.seconds(1.25);
        g.tap(button);
    }
    ASSERT_TRUE(g.until("\"group\":\"" + c.lastGroup + "\"", 12));
    GameObject* sheep = g.gm().MainSheep.get();
    ASSERT_NE(sheep, nullptr);
    EXPECT_EQ(sheep->localPosition().y, 0.0f);
    EXPECT_EQ(sheep->get<RigidBody>(), nullptr);
    EXPECT_EQ(sheep->localRotation(), 0.0f);
    ASSERT_NE(sheep->child(0), nullptr);
    EXPECT_TRUE(sheep->child(0)->activeSelf());
    g.seconds(1);
    EXPECT_NEAR(sheep->localScale().x, 1.0f, 1e-6f);
    EXPECT_EQ(sheep->localPosition().y, 0.0f);
    EXPECT_TRUE(g.until("\"clip\":\"level_clear\"", 10));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SheepThrow,
    ::testing::Values(Throw{"Level15", {"Option B", "Option A", "Option B"}, "Option15.3"},
                      Throw{"Level16", {"Option A", "Option B", "Option A"}, "Option16.3"}),
    [](const auto& p) { return p.param.level; });

} // namespace
