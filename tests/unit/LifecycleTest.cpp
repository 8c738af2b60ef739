// The order in which the engine calls scripts, for objects made at start and later.
#include "tests/unit/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace woolly;
using namespace woolly::test;
using Journal = std::vector<std::string>;

TEST(Lifecycle, ActiveObjectRunsCreateEnableThenFirstFrameBeforeItsFirstFrameStep) {
    EngineFixture fx;
    auto* obj = fx.engine.createObject("A");
    fx.recorder(obj, true);
    EXPECT_EQ(fx.takeJournal(), (Journal{"A:create", "A:enable"}));
    fx.engine.advanceFrame(); // frame 1 at t=0: no fixed step is due yet
    EXPECT_EQ(fx.takeJournal(), (Journal{"A:first", "A:frame"}));
    fx.engine.advanceFrame(); // t=1/60: still before the first fixed step at 0.02
    EXPECT_EQ(fx.takeJournal(), (Journal{"A:frame"}));
    fx.engine.advanceFrame(); // t=2/60: one fixed step, then the frame step
    EXPECT_EQ(fx.takeJournal(), (Journal{"A:fixed", "A:frame"}));
}

TEST(Lifecycle, InactiveObjectRunsNothingUntilActivatedThenStartsNextFrame) {
    EngineFixture fx;
    auto* parent = fx.engine.createObject("P");
    parent->setActive(false);
    auto* child = fx.engine.createObject("C", parent);
    fx.recorder(child, true);
    fx.frames(5);
    EXPECT_TRUE(fx.takeJournal().empty());

    parent->setActive(true); // mid-frame, from outside any step
    EXPECT_EQ(fx.takeJournal(), (Journal{"C:create", "C:enable"}));
    fx.engine.advanceFrame();
    auto j = fx.takeJournal();
    ASSERT_FALSE(j.empty());
    // Fixed steps of this frame come before the first-frame step, and do not run for a
    // script that has not had its first frame.
    EXPECT_EQ(j.front(), "C:first");
    EXPECT_EQ(j.back(), "C:frame");
}

TEST(Lifecycle, DeactivateDisablesChildrenAndReactivateDoesNotRecreateOrRestart) {
    EngineFixture fx;
    auto* parent = fx.engine.createObject("P");
    fx.recorder(parent);
    auto* child = fx.engine.createObject("C", parent);
    fx.recorder(child);
    fx.frames(1);
    fx.takeJournal();
    parent->setActive(false);
    EXPECT_EQ(fx.takeJournal(), (Journal{"P:disable", "C:disable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->setActive(true);
    fx.frames(1);
    EXPECT_EQ(fx.takeJournal(), (Journal{"P:enable", "C:enable"}));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotEnabledAndStartsWhenEnabled) {
    EngineFixture fx;
    auto obj = fx.engine.makeDetached("D");
    auto rec = std::make_shared<Recorder>();
    rec->recordFrames = false;
    rec->setEnabled(false);
    obj->addComponent(rec);
    fx.engine.adopt(obj);
    fx.frames(2);
    EXPECT_EQ(fx.takeJournal(), (Journal{"D:create"}));
    rec->setEnabled(true);
    fx.frames(1);
    EXPECT_EQ(fx.takeJournal(), (Journal{"D:enable", "D:first"}));
}

TEST(Lifecycle, DestroyRunsAtEndOfFrameAndDestroyedObjectIsGone) {
    EngineFixture fx;
    auto* obj = fx.engine.createObject("X");
    fx.recorder(obj);
    Ref<GameObject> ref = obj->ref();
    fx.frames(1);
    fx.takeJournal();
    fx.engine.destroy(obj);
    EXPECT_TRUE(ref.alive()); // deferred to the end of the frame
    EXPECT_EQ(fx.engine.tryFindByName("X"), nullptr);
    fx.frames(1);
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(fx.takeJournal(), (Journal{"X:disable", "X:destroy"}));
}

TEST(Lifecycle, DelayedDestroyHappensAfterItsDelay) {
    EngineFixture fx;
    auto* obj = fx.engine.createObject("Toast");
    Ref<GameObject> ref = obj->ref();
    fx.engine.destroy(obj, 2.0);
    fx.frames(120); // t = 119/60 < 2
    EXPECT_TRUE(ref.alive());
    fx.frames(2);
    EXPECT_FALSE(ref.alive());
}
