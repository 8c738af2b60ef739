// Level 8 seen from inside: the dune's dig stages with the spade's swing frozen so that each
// contact is one handed over by the test, and the bull's reactions at the second stop.
#include "game/levels/Level8.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

namespace {

// The index of the one dune child shown, -1 when none or several are.
int shownStage(GameObject* dune) {
    int shown = -1;
    for (std::size_t i = 0; i < dune->childCount(); ++i) {
        if (!dune->childAt(i)->activeSelf()) continue;
        // A second active child gives -1, so a stage left showing behind the new one fails the
        // comparison in the tests.
        if (shown >= 0) return -1;
        shown = static_cast<int>(i);
    }
    return shown;
}

// Level 8 at the dune with the spade chosen and its swing stopped.
struct SpadeAtTheDune {
    // The pointers below refer to objects in this harness's engine and are of use only while it
    // lives.
    GameHarness g;
    GameObject* tool = nullptr;
    GameObject* dune = nullptr;
    SpadeAtTheDune() {
        g.start("Level8");
        // gtest's ASSERT macros cannot be used in a constructor, so a failure here is recorded and
        // the setup goes on.
        EXPECT_TRUE(g.until("\"phase\":\"8.1\""));
        g.seconds(1.25);
        g.tap("Option B");
        g.seconds(0.05);
        tool = g.engine.findByName("Level/8.1/Spade/SpadeTool");
        tool->get<Animator>()->setEnabled(false);
        dune = g.find("Dune");
    }
    // Hands the spade one contact and runs a frame of 1/60 s. The contact carries the given name
    // even when no such object is found; its tag is then empty.
    void hit(const std::string& what) {
        GameObject* other = g.engine.tryFindByName(what);
        g.engine.sendContact(*tool, Contact{other, what, other ? other->tag() : ""});
        g.seconds(1.0 / 60);
    }
    int digs() { return g.linesWith("\"clip\":\"dig\""); }
    int greens() { return g.linesWith("\"color\":\"green\"", "\"group\":\"Option8.1\""); }
};

} // namespace

TEST(Level8Dune, EachDigShowsTheNextStageAloneAndTheFourthOpensTheWay) {
    SpadeAtTheDune s;
    // The last child is the undug dune; the children before it are numbered by stage.
    const int wholeDune = static_cast<int>(s.dune->childCount()) - 1;
    EXPECT_EQ(shownStage(s.dune), wholeDune);
    s.hit("Sheep1");
    // Longer than the 0.3 s a dig takes, so a dig wrongly begun would show by now.
    s.g.seconds(0.4);
    EXPECT_EQ(shownStage(s.dune), wholeDune) << "only the dune is dug";
    for (int stage = 0; stage <= Level8::openingStage; ++stage) {
        s.hit("Dune");
        // With the frame inside hit this makes about 0.27 s, just short of the 0.3 s, so HitInt
        // still holds the previous stage, -1 on the first pass. The next 0.1 s carries it past.
        s.g.seconds(0.25);
        EXPECT_EQ(s.tool->get<Level8>()->HitInt, stage - 1) << "a dig completes 0.3 s after its blow";
        s.g.seconds(0.1);
        EXPECT_EQ(shownStage(s.dune), stage);
        EXPECT_EQ(s.digs(), stage + 1);
        EXPECT_EQ(s.greens(), stage == Level8::openingStage ? 1 : 0) << "stage " << stage;
    }
    EXPECT_EQ(s.tool->get<Collider>(), nullptr);
    EXPECT_EQ(s.tool->get<RigidBody>(), nullptr);
    EXPECT_FALSE(s.tool->get<SpriteRenderer>()->enabled());
}

TEST(Level8Dune, BlowsAlreadyWaitingWhenTheWayOpensDigTheLastTwoStagesInSilence) {
    SpadeAtTheDune s;
    // Seven blows a frame apart take about 0.12 s, so all are waiting before the first dig
    // completes at 0.3 s. The 0.4 s that follows outlasts the last of them.
    for (int i = 0; i < 7; ++i)
        s.hit("Dune");
    s.g.seconds(0.4);
    EXPECT_EQ(s.tool->get<Level8>()->HitInt, Level8::lastStage);
    EXPECT_EQ(shownStage(s.dune), Level8::lastStage);
    // Four digs sound, up to the one that opens the way, though HitInt goes on to the last stage.
    EXPECT_EQ(s.digs(), 4);
    EXPECT_EQ(s.greens(), 1);
}

TEST(Level8Bull, ReactsOnceToTheChosenObjectAndOnlyRunsToTheRightOne) {
    struct Case {
        const char* button;
        bool moves;
        const char* reaction;
        // Green is narrowed to the second stop's group because the first stop raises a green flag
        // too. Red is not, so that count also shows that the first stop raised none.
        const char* flag;
    };
    for (const Case c :
         {Case{"Option A", true, "\"name\":\"ideal eat\"", "\"color\":\"green\",\"group\":\"Option8.2\""},
          Case{"Option B", false, "\"clip\":\"bull_roar\"", "\"color\":\"red\""}}) {
        GameHarness g;
        g.start("Level8");
        ASSERT_TRUE(g.chooseAt("8.1", "Option B"));
        ASSERT_TRUE(g.until("\"phase\":\"8.2\""));
        g.seconds(1.25);
        GameObject* bull = g.engine.findByTag("Bull");
        const Vec3 before = bull->position();
        g.tap(c.button);
        g.seconds(6);
        EXPECT_EQ(g.linesWith(c.reaction), 1) << c.button;
        EXPECT_EQ(g.linesWith(c.flag), 1) << c.button;
        // Both sides are booleans: the position must be exactly unchanged when the bull should
        // stay, and different when it should run.
        EXPECT_EQ(bull->position() == before, !c.moves) << c.button;
    }
}
