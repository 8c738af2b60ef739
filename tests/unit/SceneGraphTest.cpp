// Transforms under re-parenting and the lookups scripts use.
#include "tests/unit/EngineTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace woolly;
using namespace woolly::test;

namespace {
// Checks object transforms, lookups, frame stepping and the destruction of a deep object chain,
// each against an engine built afresh from EngineFixture. The transform tests compare an object's
// world values either with fixed numbers or with values recomputed by the FromLocals helpers,
// which read nothing but local values and parent links. The frame tests drive the engine frame by
// frame and read what a recorder script wrote to the journal; they run a frame and empty the
// journal first, so that start-up entries are not counted.
void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}
} // namespace

TEST(Transform, WorldAndLocalStayConsistentThroughRotatedScaledParents) {
    EngineFixture fx;
    auto* parent = fx.engine.createObject("P");
    parent->setLocalPosition({10, 5, 2});
    parent->setLocalRotation(90);
    parent->setLocalScale({2, 2, 1});
    auto* child = fx.engine.createObject("C", parent);
    child->setLocalPosition({1, 0, 3});
    // The child's offset is scaled, then turned, then moved: (1, 0) becomes (2, 0), then (0, 2),
    // then (10, 7). Depth takes no part in the turn: 2 + 3 * 1 = 5.
    expectNear(child->position(), {10, 7, 5}, "rotated and scaled");
    child->setPosition({4, 4, 0});
    expectNear(child->position(), {4, 4, 0}, "world set");
    // The same steps undone: (4, 4) less (10, 5) is (-6, -1), turned back by 90 degrees is (-1,
    // 6), and halved is (-0.5, 3). Depth is 0 - 2.
    expectNear(child->localPosition(), {-0.5f, 3, -2}, "local follows");
}

TEST(Transform, ReparentingKeepsWorldOrLocalValuesAsAsked) {
    struct Case {
        bool keepWorld;
        Vec3 expectWorld;
        Vec3 expectLocal;
    };
    // Keeping the world place makes the local one (3, 1) - (5, 2) = (-2, -1); keeping the local
    // one moves the world place to (5, 2) + (3, 1) = (8, 3).
    for (Case c : {Case{true, {3, 1, 0}, {-2, -1, 0}}, Case{false, {8, 3, 0}, {3, 1, 0}}}) {
        EngineFixture fx;
        auto* a = fx.engine.createObject("A");
        auto* b = fx.engine.createObject("B");
        b->setLocalPosition({5, 2, 0});
        a->setLocalPosition({3, 1, 0});
        a->setParent(b, c.keepWorld);
        expectNear(a->position(), c.expectWorld, c.keepWorld ? "keep world" : "keep local");
        expectNear(a->localPosition(), c.expectLocal, c.keepWorld ? "keep world" : "keep local");
        EXPECT_EQ(b->child(0), a);
    }
}

// World values worked out afresh from the local ones, all the way up.
Affine2 worldFromLocals(const GameObject& o) {
    // The parent's matrix stands on the left, so a point goes through the object's own matrix
    // first and the root's last.
    return o.parent() ? worldFromLocals(*o.parent()) * o.localMatrix() : o.localMatrix();
}
// Multiplies the scales axis by axis up the chain and takes no account of rotation, so under a
// turned, unevenly scaled parent this differs from what the matrix does to a shape.
Vec3 scaleFromLocals(const GameObject& o) {
    const Vec3 s = o.localScale();
    if (!o.parent()) return s;
    const Vec3 p = scaleFromLocals(*o.parent());
    return {p.x * s.x, p.y * s.y, p.z * s.z};
}
Vec3 positionFromLocals(const GameObject& o) {
    const Vec3 l = o.localPosition();
    if (!o.parent()) return l;
    const Vec2 p = worldFromLocals(*o.parent()).apply({l.x, l.y});
    // The matrix covers x and y alone, so z is carried separately: the parent's z plus the local z
    // times the parent's accumulated z scale. With the top at z 1 and z scale 2, the middle's 0.5
    // gives 2, and the leaf's 2 below it gives 6.
    return {p.x, p.y, positionFromLocals(*o.parent()).z + l.z * scaleFromLocals(*o.parent()).z};
}
float rotationFromLocals(const GameObject& o) {
    // A plain sum of angles, not wrapped into a range. The test compares it directly with
    // rotation(), so a result a full turn away would fail.
    return o.parent() ? rotationFromLocals(*o.parent()) + o.localRotation() : o.localRotation();
}

// The world values an object keeps follow every way it, or anything above it, can move: read
// before and after each move, they are always what the local values give.
TEST(Transform, KeptWorldValuesFollowEveryMoveOfTheObjectOrAnyAbove) {
    struct Chain {
        GameObject *top, *middle, *leaf, *other;
    };
    struct Move {
        const char* name;
        std::function<void(Chain&, Engine&)> apply;
    };
    // The moves run in this order on one set of objects, each starting from what the last one
    // left; reordering them changes what the later ones exercise.
    const Move moves[] = {
        {"top moved",
         [](Chain& c, Engine&) {
             c.top->setLocalPosition({3, -2, 1});
         }},
        {"top turned", [](Chain& c, Engine&) { c.top->setLocalRotation(75); }},
        {"top scaled",
         [](Chain& c, Engine&) {
             c.top->setLocalScale({0.5f, 3, 2});
         }},
        {"middle placed in the world",
         [](Chain& c, Engine&) {
             c.middle->setPosition({-4, 9, 2});
         }},
        {"middle turned in the world", [](Chain& c, Engine&) { c.middle->setRotation(-40); }},
        {"middle moved along its axes",
         [](Chain& c, Engine&) {
             c.middle->translateLocal({1, 2, 0});
         }},
        {"leaf moved",
         [](Chain& c, Engine&) {
             c.leaf->setLocalPosition({0, 5, 1});
         }},
        {"middle under another, keeping its local values",
         [](Chain& c, Engine&) { c.middle->setParent(c.other, false); }},
        {"middle back, keeping its world values",
         [](Chain& c, Engine&) { c.middle->setParent(c.top, true); }},
        {"leaf made a root", [](Chain& c, Engine&) { c.leaf->setParent(nullptr, false); }},
        {"the new parent of the leaf moved",
         [](Chain& c, Engine&) {
             // No world value is read between the re-parenting and the turn, so the leaf must
             // follow its new parent without a read in between to refresh it.
             c.leaf->setParent(c.other, false);
             c.other->setLocalRotation(33);
         }},
        {"a new child under the leaf's parent, the parent moved",
         [](Chain& c, Engine& e) {
             // Replaces the leaf in the chain, so the check after this move reads the new object;
             // the old leaf stays under the other object but is no longer looked at.
             c.leaf = e.createObject("Late", c.other);
             c.leaf->setLocalPosition({1, 1, 1});
             c.other->setLocalScale({2, 2, 2});
         }},
    };
    EngineFixture fx;
    // The middle and the leaf start as null because each needs its parent to exist before it can
    // be created.
    Chain c{fx.engine.createObject("Top"), nullptr, nullptr, fx.engine.createObject("Other")};
    c.middle = fx.engine.createObject("Middle", c.top);
    c.leaf = fx.engine.createObject("Leaf", c.middle);
    c.top->setLocalRotation(30);
    c.top->setLocalScale({2, 1, 1});
    c.middle->setLocalPosition({1, 2, 0.5f});
    c.leaf->setLocalPosition({0.5f, 0, 2});
    c.other->setLocalPosition({7, 7, 0});
    // Captures the chain by reference, so it sees a leaf that a move has swapped for another.
    auto expectFresh = [&](const char* when) {
        for (GameObject* o : {c.top, c.middle, c.leaf, c.other}) {
            const std::string what = std::string(when) + ": " + o->name();
            expectNear(o->position(), positionFromLocals(*o), what.c_str());
            expectNear(o->lossyScale(), scaleFromLocals(*o), what.c_str());
            EXPECT_NEAR(o->rotation(), rotationFromLocals(*o), 1e-4) << what;
            // The full matrix is compared as well, since position, scale and angle alone do not
            // show the skew that uneven scale above a turned object brings.
            const Affine2 m = o->worldMatrix(), want = worldFromLocals(*o);
            for (const float d :
                 {m.a - want.a, m.b - want.b, m.c - want.c, m.d - want.d, m.tx - want.tx, m.ty - want.ty})
                EXPECT_NEAR(d, 0, 1e-4) << what;
        }
    };
    expectFresh("at first");
    for (const Move& m : moves) {
        m.apply(c, fx.engine);
        expectFresh(m.name);
    }
}

TEST(Transform, TranslateLocalMovesAlongTheObjectsOwnAxes) {
    EngineFixture fx;
    auto* o = fx.engine.createObject("Sheep");
    o->setLocalRotation(90);
    o->translateLocal({0.08f, 0, 0});
    expectNear(o->localPosition(), {0, 0.08f, 0}, "rotated right axis");
}

TEST(Lookups, FindActiveObjectsOnlyAndWarnWhenNothingIsFound) {
    EngineFixture fx;
    // The inactive twin is created first, so a lookup that merely took the earliest match would
    // return the wrong one.
    auto* hidden = fx.engine.createObject("Twin");
    hidden->setTag("Player");
    hidden->setActive(false);
    auto* shown = fx.engine.createObject("Twin");
    shown->setTag("Player");
    EXPECT_EQ(fx.engine.findByName("Twin"), shown);
    EXPECT_EQ(fx.engine.findByTag("Player"), shown);
    EXPECT_TRUE(fx.warnings().empty());

    shown->setActive(false);
    EXPECT_EQ(fx.engine.findByName("Twin"), nullptr);
    EXPECT_EQ(fx.engine.findByTag("Player"), nullptr);
    EXPECT_EQ(fx.engine.findByType<Recorder>(), nullptr);
    EXPECT_EQ(shown->child(3), nullptr);
    // One warning for each of the four misses above: by name, by tag, by type, and a child index
    // on an object without children.
    EXPECT_EQ(fx.warnings().size(), 4u);
}

TEST(Lookups, NameIndexFollowsRenamesAndCreationOrder) {
    EngineFixture fx;
    auto* first = fx.engine.createObject("A");
    auto* second = fx.engine.createObject("B");
    second->setName("A");
    // Two objects now share the name and the earlier one wins. The index must still hold the
    // second, because it has to turn up once the first is renamed.
    EXPECT_EQ(fx.engine.findByName("A"), first);
    first->setName("Z");
    EXPECT_EQ(fx.engine.findByName("A"), second);
    EXPECT_EQ(fx.engine.findByName("Z"), first);
}

TEST(Lookups, PathAndTypeLookups) {
    EngineFixture fx;
    auto* ui = fx.engine.createObject("GameUI");
    auto* canvas = fx.engine.createObject("Canvas", ui);
    auto* pop = fx.engine.createObject("ClearPop", canvas);
    auto* rec = fx.recorder(pop);
    EXPECT_EQ(fx.engine.findByName("GameUI/Canvas/ClearPop"), pop);
    EXPECT_EQ(ui->findPath("Canvas/ClearPop"), pop);
    EXPECT_EQ(fx.engine.findByType<Recorder>(), rec);
    // Only the canvas is switched off, yet the recorder sits on its child: an object under an
    // inactive parent counts as inactive for the lookup by type.
    canvas->setActive(false);
    EXPECT_EQ(fx.engine.findByType<Recorder>(), nullptr);
    EXPECT_EQ(ui->findPath("Canvas/ClearPop"), pop); // paths below an object see inactive ones
}

TEST(FrameOrder, FixedStepsFollowGameTimeAndTheOrderOfPhasesIsFixed) {
    EngineFixture fx;
    auto* rec = fx.recorder(fx.engine.createObject("R"), true);
    fx.frames(1);
    fx.takeJournal();
    int fixedSteps = 0;
    // Sixty frames of 1/60 s make one second. A frame is shorter than a fixed step, so some frames
    // run none and the count is only meaningful over the whole run.
    for (int i = 0; i < 60; ++i) {
        fx.engine.advanceFrame();
        for (auto& e : fx.takeJournal())
            fixedSteps += e == "R:fixed";
    }
    EXPECT_EQ(fixedSteps, 50); // one second of 0.02 s steps
    rec->callLater("Ping", 0);
    fx.engine.advanceFrame();
    fx.engine.advanceFrame();
    auto j = fx.takeJournal();
    // fixed steps (if any) come first, the frame step, then delayed calls.
    ASSERT_GE(j.size(), 2u);
    auto ping = std::find(j.begin(), j.end(), "R:Ping");
    auto frame = std::find(j.begin(), j.end(), "R:frame");
    EXPECT_LT(frame - j.begin(), ping - j.begin());
}

TEST(FrameOrder, LongHitchIsClampedInsteadOfSpiralling) {
    EngineFixture fx;
    fx.recorder(fx.engine.createObject("R"), true);
    fx.frames(1);
    fx.takeJournal();
    // Unclamped, five seconds would call for 250 steps of 0.02 s.
    fx.engine.advanceFrame(5.0); // a five-second stall
    int fixedSteps = 0;
    for (auto& e : fx.takeJournal())
        fixedSteps += e == "R:fixed";
    EXPECT_LE(fixedSteps, fx.engine.settings().maxFixedStepsPerFrame);
    // This is the total game time, not the last frame's share, so it also requires the warm-up
    // frame to have left the clock at zero.
    EXPECT_NEAR(fx.engine.clock().frameTime(), fx.engine.settings().maxFrameDelta, 1e-9);
}

TEST(FrameOrder, WhilePausedFramesPassWithoutGameTimeOrScriptSteps) {
    EngineFixture fx;
    auto* rec = fx.recorder(fx.engine.createObject("R"), true);
    rec->callLater("Ping", 0.1);
    fx.frames(2);
    fx.takeJournal();
    const double t = fx.engine.clock().frameTime();
    const auto f = fx.engine.clock().frameCount();
    fx.engine.setPaused(true);
    fx.frames(60);
    EXPECT_TRUE(fx.takeJournal().empty());
    EXPECT_EQ(fx.engine.clock().frameTime(), t);
    EXPECT_EQ(fx.engine.clock().frameCount(), f + 60);
    // Unscaled time runs on through the pause, 60 frames at 1/60 s, while game time stays at t.
    EXPECT_NEAR(fx.engine.clock().unscaledTime(), t + 1.0, 1e-9);
    fx.engine.setPaused(false);
    // Six frames add 0.1 s of game time. The call was scheduled before the first two frames, so
    // this is enough to reach its delay.
    fx.frames(6);
    auto j = fx.takeJournal();
    EXPECT_NE(std::find(j.begin(), j.end(), "R:Ping"), j.end()); // the call waited for game time
}

TEST(Lifecycle, AChainOfObjectsFarDeeperThanTheStackIsDestroyedWhole) {
    // A rig's bones are a chain of objects; one built deeper than any figure has must still go.
    EngineFixture fx;
    GameObject* root = fx.engine.createObject("Root");
    GameObject* at = root;
    // Each new object becomes the parent of the next, giving one child per level; a teardown that
    // recursed per level would need 200000 nested calls.
    for (int i = 0; i < 200000; ++i)
        at = fx.engine.createObject("Bone", at);
    fx.engine.destroy(root);
    fx.engine.advanceFrame();
    EXPECT_EQ(fx.engine.tryFindByName("Root"), nullptr);
    // All the bones share this name, so a null result means that not one of them can still be
    // found.
    EXPECT_EQ(fx.engine.tryFindByName("Bone"), nullptr);
}
