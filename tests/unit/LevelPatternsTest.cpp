// The small movements and repeats that level scenes share, and the running-sheep failure.
#include "game/levels/ActorMotion.h"
#include "game/levels/LevelScript.h"
#include "game/levels/RepeatPatterns.h"
#include "game/levels/SpriteFade.h"
#include "platform/anim/Animator.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/unit/EngineTestSupport.h"
#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

// From 0.07 the alpha goes to 0.05, 0.03 and 0.01; the next step would give -0.01 and is held at
// 0, where further calls stay. The tint differs from white at the start so that the final colour
// shows the change to white.
TEST(LevelPatterns, AFadeTakesTwoHundredthsAFrameAndEndsOnZeroInWhite) {
    EngineFixture fx;
    auto* sprite = fx.engine.createObject("Smoke")->add<SpriteRenderer>();
    sprite->setColor({0.2f, 0.4f, 0.6f, 0.07f});
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(SpriteFade::step(*sprite));
    const float expected[] = {0.05f, 0.03f, 0.01f, 0.0f, 0.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-6) << i;
    EXPECT_EQ(sprite->color(), (Color{1, 1, 1, 0}));
}

// The distance is measured across x and y only: the starting z of 5 is dropped by the first step
// and uses up none of it. A step of 2 on a way of 5 covers 2/5, so x is 3 * 0.4 = 1.2 and y is 4 *
// 0.4 = 1.6.
TEST(LevelPatterns, MovingToATargetStepsAtMostTheStepFlattensZAndLandsOnIt) {
    EngineFixture fx;
    GameObject* actor = fx.engine.createObject("Dog");
    actor->setPosition({0, 0, 5});
    const Vec3 target{3, 4, 0}; // 5 away
    EXPECT_FALSE(ActorMotion::moveToTarget(*actor, target, 2));
    EXPECT_NEAR(actor->position().x, 1.2f, 1e-5);
    EXPECT_NEAR(actor->position().y, 1.6f, 1e-5);
    EXPECT_FLOAT_EQ(actor->position().z, 0);
    EXPECT_FALSE(ActorMotion::moveToTarget(*actor, target, 2));
    EXPECT_TRUE(ActorMotion::moveToTarget(*actor, target, 2)); // 1 left: lands, not past
    EXPECT_EQ(actor->position(), target);
}

// The differences 3, 4 and 12 give a length of 13, so 6.5 is exactly half the way: 1 + 1.5, 1 + 2
// and 1 + 6. The last call has no distance left and must still return the target.
TEST(LevelPatterns, MovingTowardsAPointStepsInAllThreeCoordinatesAndLandsExactlyWithinReach) {
    const Vec3 from{1, 1, 1}, to{4, 5, 13}; // 13 away
    const Vec3 step = ActorMotion::moveTowards(from, to, 6.5f);
    EXPECT_NEAR(step.x, 2.5f, 1e-5);
    EXPECT_NEAR(step.y, 3.0f, 1e-5);
    EXPECT_NEAR(step.z, 7.0f, 1e-5);
    EXPECT_EQ(ActorMotion::moveTowards(step, to, 6.5f), to); // exactly in reach
    EXPECT_EQ(ActorMotion::moveTowards(to, to, 0.1f), to);
}

// The arrival check comes before the step. Frames 0 to 2 move the fox and frame 3 only reports, so
// x stays at -0.04; it is neither moved on to -0.12 nor pulled back to 0.
TEST(LevelPatterns, AnApproachStepsLeftUntilItsLocalXIsZeroOrLess) {
    EngineFixture fx;
    GameObject* fox = fx.engine.createObject("Fox");
    fox->setLocalPosition({0.2f, 1, 0});
    int arrivedAt = -1;
    for (int frame = 0; frame < 6 && arrivedAt < 0; ++frame)
        if (ActorMotion::approachStep(*fox, 0.08f)) arrivedAt = frame;
    EXPECT_EQ(arrivedAt, 3); // 0.2 -> 0.12 -> 0.04 -> -0.04, seen on the next frame
    EXPECT_NEAR(fox->localPosition().x, -0.04f, 1e-5);
}

TEST(LevelPatterns, TheAlternationStopsFirstThenPlaysWithItsSoundAndTheCapSilencesLaterRuns) {
    EngineFixture fx;
    ParticleWorld::install(fx.engine, WOOLLY_ASSET_DIR, true);
    GameObject* effect = fx.engine.createObject("Flame");
    auto* particles = effect->add<ParticleSystem>();
    particles->effect = "fire";
    particles->playOnStart = false;
    bool pBool = false;
    int sounds = 0;
    std::vector<bool> emitting;
    // The effect is already playing when the loop begins, so the first false in the list is a real
    // stop. Each call flips pBool, and four calls bring it back to false with the sound run on the
    // second and fourth.
    particles->play();
    for (int i = 0; i < 4; ++i) {
        RepeatPatterns::alternate(pBool, effect, [&] { ++sounds; });
        emitting.push_back(particles->isEmitting());
    }
    EXPECT_EQ(emitting, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(sounds, 2);
    EXPECT_FALSE(pBool);
    // The counter keeps rising after the cap: with a cap of 4 the fifth and sixth calls return
    // false but still count, which leaves 6.
    std::int32_t counter = 0;
    std::vector<bool> loud;
    for (int i = 0; i < 6; ++i)
        loud.push_back(RepeatPatterns::countWithin(counter, 4));
    EXPECT_EQ(loud, (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(counter, 6);
}

namespace {
// Gives the test a public way to call startRunningFailure from within a derived script.
struct Runner : LevelScript {
    void go() { startRunningFailure(); }
};
} // namespace

TEST(LevelPatterns, TheRunningSheepStopsAfterAThirdOfASecondAndTheStopFailsATenthLater) {
    GameHarness g;
    g.engine.registry()
        .add<Runner>("Runner")
        .op("FailAfter", &Runner::FailAfter)
        .op("FailHere", &Runner::FailHere);
    g.start("_TestOneStop");
    ASSERT_TRUE(g.until("\"ev\":\"stop\""));
    GameObject* trap = g.engine.createObject("Trap");
    auto* anim = trap->add<Animator>();
    // The animator is off beforehand, so finding it enabled later shows that the failure switched
    // it on.
    anim->setEnabled(false);
    auto* runner = trap->add<Runner>();
    // One frame gives the newly added script its first-frame step before the failure starts.
    g.seconds(1.0 / 60);
    runner->go();
    EXPECT_TRUE(g.gm().IsWalking);
    EXPECT_TRUE(g.until("\"track\":3,\"name\":\"4-running sheep\"", 0));
    // Walking is still on after 0.34 s and off after 0.36 s, which brackets the stop within a
    // frame or so. The red flag is bracketed the same way: absent during the next 0.08 s and
    // present within another 0.04 s.
    g.seconds(0.34);
    EXPECT_TRUE(g.gm().IsWalking);
    g.seconds(0.02);
    EXPECT_FALSE(g.gm().IsWalking);
    EXPECT_TRUE(anim->enabled());
    EXPECT_FALSE(g.until("\"color\":\"red\"", 0.08));
    EXPECT_TRUE(g.until("\"color\":\"red\"", 0.04));
}
