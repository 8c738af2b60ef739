// A tool swung by a keyframe clip against a door that never moves: every strike has to be a
// contact of the physics step, one per swing, however the frames and fixed steps fall.
#include "platform/anim/AnimationSetup.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/data/SceneLibrary.h"
#include "tests/support/TestContactLogger.h"
#include "tests/unit/PhysicsTestSupport.h"

#include <gtest/gtest.h>

using namespace woolly;
using namespace woolly::test;

namespace {

// The door and the axe of _TestAxeDoor: the axe's pivot turns by the looping clip
// _Test/AxeSwing (one strike a second, at 0.4 s), the blade is a trigger under it.
struct AxeFixture : PhysicsFixture {
    SceneLibrary library{WOOLLY_ASSET_DIR};
    GameObject* door = nullptr;
    GameObject* axe = nullptr;
    int fps;
    explicit AxeFixture(int rate = 60) : fps(rate) {
        registerAnimationClasses(engine.registry());
        TestContactLogger::bind(engine.registry());
        installAnimation(engine);
        library.addOverlay(WOOLLY_TEST_ASSET_DIR);
        std::string error;
        EXPECT_TRUE(library.open(&error)) << error;
        engine.setScenes(&library);
        EXPECT_TRUE(engine.loadSceneNow("_TestAxeDoor"));
        door = engine.findByName("Door");
        axe = engine.findByName("Axe");
        door->add<ContactLog>();
        axe->findChild("Blade")->add<ContactLog>();
    }
    void seconds(double s) {
        const int n = static_cast<int>(s * fps + 0.5);
        for (int i = 0; i < n; ++i)
            engine.advanceFrame(1.0 / fps);
    }
};

} // namespace

TEST(AxeOnDoor, SixSwingsGiveExactlySixContacts) {
    // At the usual 60 frames a second, at a frame rate below the fixed step, and far above it.
    for (int fps : {60, 30, 144}) {
        AxeFixture fx(fps);
        fx.seconds(6.0);
        EXPECT_EQ(ContactLog::countFor("Blade"), 6) << fps << " fps";
        EXPECT_EQ(ContactLog::countFor("Door"), 6) << fps << " fps";
        for (auto& line : ContactLog::heard())
            if (line.rfind("Blade", 0) == 0) {
                EXPECT_EQ(line, "Blade<-Door#Obstacle");
            }
        fx.seconds(1.0);
        EXPECT_EQ(ContactLog::countFor("Blade"), 7) << fps << " fps";
    }
}

TEST(AxeOnDoor, AFrozenAnimatorStrikesNoMore) {
    AxeFixture fx;
    fx.seconds(2.0);
    EXPECT_EQ(ContactLog::countFor("Blade"), 2);
    fx.axe->get<Animator>()->setEnabled(false);
    fx.seconds(3.0);
    EXPECT_EQ(ContactLog::countFor("Blade"), 2);
    fx.axe->get<Animator>()->setEnabled(true);
    fx.seconds(1.0);
    EXPECT_EQ(ContactLog::countFor("Blade"), 3);
}

TEST(AxeOnDoor, TheLastStrikeSwitchesTheBladeOffAndNothingMoreIsHeard) {
    // As the right option of the first level does at its sixth hit.
    struct Breaker : Script {
        int hits = 0;
        void onTriggerContact(const Contact& c) override {
            if (c.otherName != "Door") return;
            if (++hits == 6) object().get<BoxCollider>()->setEnabled(false);
        }
    };
    AxeFixture fx;
    auto* breaker = fx.axe->findChild("Blade")->add<Breaker>();
    fx.seconds(10.0);
    EXPECT_EQ(breaker->hits, 6);
    EXPECT_EQ(ContactLog::countFor("Door"), 6);
}
