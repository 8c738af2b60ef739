// Level 20 seen from inside: the honey nest's drift to the flowers step by step, the nest looked
// for again on every step while it is missing, and the rod stop's tool hidden after its flag.
#include "game/levels/Level20.h"

#include "platform/render/SpriteRenderer.h"
#include "tests/unit/GameHarness.h"

#include <cmath>
#include <vector>

using namespace woolly;
using namespace woolly::test;

namespace {

// Writes down, at the end of each fixed step, whether the flowers' script holds the nest yet
// and where the nest is.
struct NestWatch : Script {
    Level20* flowers = nullptr;
    GameObject* nest = nullptr;
    struct Seen {
        bool held;
        Vec3 at;
        double time;
    };
    std::vector<Seen> seen;
    void onFixedStep() override {
        seen.push_back({flowers->HoneyNest.get() != nullptr, nest->position(), engine().clock().fixedTime()});
    }
};

float distance(Vec3 a, Vec3 b) {
    return std::sqrt((a - b).sqrMagnitude());
}

// Level 20 with the fox sent off, the sheep halted at the honey nest.
struct AtTheNest {
    GameHarness g;
    GameObject* nest = nullptr;
    Level20* flowers = nullptr;
    AtTheNest() {
        g.engine.registry().add<NestWatch>("NestWatch");
        g.start("Level20");
        EXPECT_TRUE(g.chooseAt("20.1", "Option B"));
        EXPECT_TRUE(g.until("\"phase\":\"20.2\""));
        g.seconds(1.25);
        nest = g.find("HoneyNest");
        flowers = g.find("20.2")->findPath("Flowers")->get<Level20>();
    }
    Vec3 target() const { return flowers->object().position() + flowers->BeeOffset; }
    int greens() { return g.linesWith("\"color\":\"green\"", "\"group\":\"Option20.2\""); }
};

} // namespace

TEST(Level20Nest, DriftsFromTheSecondFixedStepAtTwoAndAHalfASecondAndClearsASecondLater) {
    AtTheNest s;
    ASSERT_NE(s.nest, nullptr);
    const Vec3 start = s.nest->position();
    auto* watch = s.g.engine.createObject("Watch")->add<NestWatch>();
    watch->flowers = s.flowers;
    watch->nest = s.nest;
    s.g.tap("Option A");
    s.g.seconds(4);

    std::size_t first = 0;
    while (first < watch->seen.size() && !watch->seen[first].held)
        ++first;
    ASSERT_LT(first + 1, watch->seen.size());
    EXPECT_EQ(distance(watch->seen[first].at, start), 0.0f) << "the step that finds the nest leaves it";
    const float step = Level20::nestSpeed * s.g.engine.clock().fixedDelta();
    const Vec3 heading = (s.target() - start) * (1 / distance(s.target(), start));
    for (std::size_t i = first + 1; i < watch->seen.size(); ++i) {
        const float travelled = std::fmin(step * static_cast<float>(i - first), distance(s.target(), start));
        const Vec3 expected = start + heading * travelled;
        ASSERT_LT(distance(watch->seen[i].at, expected), 1e-4f) << "fixed step " << i - first;
    }
    EXPECT_LT(distance(s.nest->position(), s.target()), 1e-10f) << "lands on the flowers";

    // The flag: 1 s after the first move, on the frame that timer falls due.
    const double moved = watch->seen[first + 1].time;
    const std::string& flag = [&]() -> const std::string& {
        for (const auto& l : s.g.engine.trace().lines())
            if (l.find("\"group\":\"Option20.2\"") != std::string::npos) return l;
        static const std::string none;
        return none;
    }();
    ASSERT_FALSE(flag.empty());
    const double at = std::stod(flag.substr(flag.find("\"t\":") + 4));
    EXPECT_GE(at, moved + 1.0 - 1e-9);
    EXPECT_LT(at, moved + 1.0 + 1.0 / 60 + 1e-9);
}

TEST(Level20Nest, AMissingNestIsLookedForOnEveryStepAndNothingIsClearedUntilItTurnsUp) {
    AtTheNest s;
    ASSERT_NE(s.nest, nullptr);
    s.nest->setActive(false);
    const Vec3 start = s.nest->position();
    s.g.tap("Option A");
    s.g.seconds(3);
    EXPECT_EQ(s.greens(), 0);
    EXPECT_EQ(s.g.linesWith("\"ev\":\"warn\"", "HoneyNest"), 1) << "told once, not on every step";
    EXPECT_EQ(s.flowers->HoneyNest.get(), nullptr);

    s.nest->setActive(true);
    s.g.seconds(0.5);
    EXPECT_NE(s.flowers->HoneyNest.get(), nullptr);
    EXPECT_GT(distance(s.nest->position(), start), 0.5f);
    EXPECT_EQ(s.greens(), 0);
    EXPECT_TRUE(s.g.until("\"group\":\"Option20.2\"", 0.6));
}

TEST(Level20Rod, AfterTheFlagTheAlternationOnlyHidesTheToolAndMakesNoSound) {
    GameHarness g;
    g.start("Level20");
    ASSERT_TRUE(g.chooseAt("20.1", "Option B"));
    ASSERT_TRUE(g.chooseAt("20.2", "Option A"));
    ASSERT_TRUE(g.until("\"phase\":\"20.3\""));
    g.seconds(1.25);
    g.tap("Option A"); // the sneakers
    GameObject* shoe = g.find("20.3")->findPath("Sneakers/Shoe");
    ASSERT_TRUE(g.until("\"color\":\"red\"", 4));
    EXPECT_TRUE(shoe->get<SpriteRenderer>()->enabled());
    const int squeaks = g.linesWith("sneaker_squeak");
    g.seconds(0.1);
    EXPECT_FALSE(shoe->get<SpriteRenderer>()->enabled());
    g.seconds(2);
    EXPECT_EQ(g.linesWith("sneaker_squeak"), squeaks);
}
