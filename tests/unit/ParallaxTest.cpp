// Background layers against the camera (deeper layers follow it more), and turning
// decorations.
#include "game/levels/PlatformMover.h"
#include "game/levels/Rotator.h"
#include "platform/render/Camera.h"
#include "tests/unit/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace woolly;
using namespace woolly::test;

namespace {

// A main camera and a background whose layers sit at the given depths. Each frame is 0.02 s,
// so each frame runs exactly one fixed step.
struct ParallaxFixture : EngineFixture {
    GameObject* cam = nullptr;
    GameObject* background = nullptr;
    PlatformMover* mover = nullptr;
    std::vector<GameObject*> layers;

    // The mover is filled with its layers and smoothing before it joins the background, so its
    // first frame already finds the complete list. With smoothing 1 and a 0.02 s step, a layer
    // covers 2% of the way to its target in each frame.
    explicit ParallaxFixture(std::vector<float> depths, float smoothing = 1) {
        cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->add<Camera>();
        // The camera starts at x = 0, so the x the mover remembers later is simply the sum of the
        // pans it has followed.
        cam->setPosition({0, 7, -60});
        background = engine.createObject("Background");
        auto m = std::make_shared<PlatformMover>();
        for (float z : depths) {
            GameObject* layer = engine.createObject("Layer", background);
            layer->setLocalPosition({1, 2, z});
            layers.push_back(layer);
            m->backgrounds.push_back(layer->ref());
        }
        m->Smoothing = smoothing;
        background->addComponent(m);
        // The local shared pointer ends with the constructor, so from then on this raw pointer
        // relies on the background object keeping the component alive.
        mover = m.get();
        engine.advanceFrame(0.02); // first frame: rates and the camera's start
    }
    // Moves the camera by dx, then lets one frame (one fixed step) pass.
    void pan(float dx) {
        const Vec3 p = cam->position();
        cam->setPosition({p.x + dx, p.y, p.z});
        engine.advanceFrame(0.02);
    }
};

} // namespace

TEST(Parallax, RatesAreMinusTheLayerDepths) {
    ParallaxFixture fx({0, 10, 80});
    ASSERT_EQ(fx.mover->parallaxscales.size(), 3u);
    EXPECT_FLOAT_EQ(fx.mover->parallaxscales[0], 0);
    EXPECT_FLOAT_EQ(fx.mover->parallaxscales[1], -10);
    EXPECT_FLOAT_EQ(fx.mover->parallaxscales[2], -80);
}

TEST(Parallax, AGroundLayerNeverMovesAndADeeperOneMovesByItsShareOfTheCameraStep) {
    ParallaxFixture fx({0, 10});
    // The steps go both ways and differ in size: 0.5 must move the deep layer by 0.1, and -0.25
    // must bring it back by 0.05. The start is read anew each round, so rounding does not add up.
    for (float dx : {0.5f, 0.5f, -0.25f, 2.0f}) {
        const float before = fx.layers[1]->position().x;
        fx.pan(dx);
        // d = (previous - camera) * -10 = 10 dx, taken by Smoothing * step = 0.02 of it.
        EXPECT_NEAR(fx.layers[1]->position().x - before, 10 * dx * 0.02f, 1e-5) << dx;
        EXPECT_FLOAT_EQ(fx.layers[0]->position().x, 1);
        EXPECT_FLOAT_EQ(fx.layers[1]->position().y, 2);
        EXPECT_FLOAT_EQ(fx.layers[1]->position().z, 10);
        // The remembered camera place catches up fully although the layer went only 2% of the way,
        // so nothing is left over for the next pan.
        EXPECT_FLOAT_EQ(fx.mover->PreviousCampos.x, fx.cam->position().x);
    }
}

TEST(Parallax, WhileStoppedTheCameraStartIsKeptAndTheWholeTravelCountsOnRestart) {
    ParallaxFixture fx({10});
    fx.mover->CanMove = false;
    fx.pan(1);
    fx.pan(2);
    EXPECT_FLOAT_EQ(fx.mover->PreviousCampos.x, 0);
    EXPECT_FLOAT_EQ(fx.layers[0]->position().x, 1);
    fx.mover->CanMove = true;
    // The camera stands still in this frame, so the layer can only move by the stored travel of 1
    // + 2 = 3: 10 * 3 * 0.02 = 0.6.
    fx.pan(0);
    EXPECT_NEAR(fx.layers[0]->position().x, 1 + 10 * 3 * 0.02f, 1e-5);
    EXPECT_FLOAT_EQ(fx.mover->PreviousCampos.x, 3);
}

TEST(Parallax, WithoutLayersOnlyTheCameraStartFollows) {
    ParallaxFixture fx({});
    fx.pan(4);
    EXPECT_FLOAT_EQ(fx.mover->PreviousCampos.x, 4);
    EXPECT_TRUE(fx.mover->parallaxscales.empty());
}

TEST(Parallax, AFullSmoothingStepJumpsToTheTarget) {
    ParallaxFixture fx({2}, 80); // 80 * 0.02 > 1: limited to the whole way
    fx.pan(1);
    // The target lies 2 * 1 away. Without the limit the factor 1.6 would carry the layer 3.2 and
    // past it.
    EXPECT_NEAR(fx.layers[0]->position().x, 1 + 2, 1e-5);
}

TEST(Rotator, TurnsBySpeedDegreesEveryFrameWhileEnabled) {
    EngineFixture fx;
    struct Case {
        float speed;
        float afterThree;
    };
    for (Case c : {Case{1, 3}, Case{0, 0}, Case{-2.5f, -7.5f}}) {
        GameObject* wheel = fx.engine.createObject("Wheel");
        auto* r = wheel->add<Rotator>();
        r->speed = c.speed;
        fx.frames(3);
        EXPECT_FLOAT_EQ(wheel->localRotation(), c.afterThree) << c.speed;
        // Frames spent disabled are not made up for: at speed 1 the angle stays 3 for two frames,
        // and the next enabled frame makes it 4.
        r->setEnabled(false);
        fx.frames(2);
        EXPECT_FLOAT_EQ(wheel->localRotation(), c.afterThree) << c.speed;
        r->setEnabled(true);
        fx.frames(1);
        EXPECT_FLOAT_EQ(wheel->localRotation(), c.afterThree + c.speed) << c.speed;
        fx.engine.destroy(wheel);
        fx.frames(1);
    }
}
