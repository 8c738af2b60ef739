// The option scripts of the first levels seen from inside, with the tool's keyframe swing
// frozen so that each contact is one handed over by the test.
#include "game/levels/FlyingPieces.h"
#include "game/levels/Level1.h"
#include "game/levels/Level2.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

namespace {

// Counts the trace lines that contain both texts, in either order. The whole trace is scanned at
// each call, so the result is a running total since the start of the level: a test compares it
// with a total or subtracts a count taken earlier.
int linesWith(GameHarness& g, const std::string& a, const std::string& b = "") {
    int n = 0;
    for (auto& l : g.engine.trace().lines())
        n += l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    return n;
}

// Looks at direct children only. Destruction is carried out at the end of the frame, so a child
// already marked for it is still in the list and has to be left out by hand.
int childrenNamed(GameObject* parent, const std::string& name) {
    int n = 0;
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        n += parent->childAt(i)->name() == name && !parent->childAt(i)->pendingDestroy();
    return n;
}

// A level at its stop with one option chosen and its tool's swing stopped.
struct ChosenOption {
    // The harness owns the engine and its objects; tool and phase only point into it and are valid
    // as long as the scene is.
    GameHarness g;
    GameObject* tool = nullptr;
    GameObject* phase = nullptr;
    ChosenOption(const std::string& level, const std::string& phaseName, const std::string& button,
                 const std::string& toolName) {
        g.start(level);
        // A constructor cannot use the ASSERT macros, because they return a value-less result from
        // the function. A failed wait is therefore recorded and the setup goes on.
        EXPECT_TRUE(g.until("\"ev\":\"stop\""));
        g.seconds(1.25);
        g.tap(button);
        g.seconds(0.05);
        phase = g.engine.findByName("Level/" + phaseName);
        tool = phase->findChild(toolName);
        // With the animator stopped the tool no longer swings into things by itself, so the counts
        // in the tests depend on hit() alone.
        tool->get<Animator>()->setEnabled(false);
    }
    // Hands the tool's scripts a contact as if it had touched the named object, then runs one
    // frame so that the effects are in place. A name that no object has still gives a contact with
    // that name, but with no object and no tag.
    void hit(const std::string& what) {
        GameObject* other = g.engine.tryFindByName(what);
        g.engine.sendContact(*tool, Contact{other, what, other ? other->tag() : ""});
        g.seconds(1.0 / 60);
    }
};

} // namespace

// Six blows are handed over one by one, and the state is compared after each. The first only
// counts, the second to fifth each add a chip and a hit sound, and the sixth breaks the door.
TEST(Level1Door, TheAxeChipsFromTheSecondBlowCracksAtTheThirdAndFifthAndBreaksTheDoorAtTheSixth) {
    ChosenOption o("Level1", "1.1", "Option A", "Axe");
    GameObject* door = o.g.find("Door");
    GameObject* crack1 = door->findPath("Cracks/Crack1");
    GameObject* crack2 = door->findPath("Cracks/Crack2");
    struct Blow {
        int chips;
        bool firstCrack, secondCrack;
    };
    // Row n - 1 holds the totals after blow n, not what that blow adds. The second crack replaces
    // the first at the fifth blow, so the two are not shown together.
    const Blow blows[] = {{0, false, false}, {1, false, false}, {2, true, false},
                          {3, true, false},  {4, false, true},  {4, false, true}};
    for (int n = 1; n <= 5; ++n) {
        o.hit("Door");
        const Blow& b = blows[n - 1];
        EXPECT_EQ(o.tool->get<Level1>()->hitInt, n);
        EXPECT_EQ(childrenNamed(o.phase, "AxeParti"), b.chips) << n;
        EXPECT_EQ(linesWith(o.g, "\"clip\":\"hit_wood"), b.chips) << n;
        EXPECT_EQ(crack1->activeSelf(), b.firstCrack) << n;
        EXPECT_EQ(crack2->activeSelf(), b.secondCrack) << n;
        EXPECT_EQ(linesWith(o.g, "\"ev\":\"flag\""), 0) << n;
    }
    o.hit("Door");
    // The breaking blow plays its own sound in place of a hit sound, so the hit total stays at the
    // 4 reached after the fifth blow.
    EXPECT_EQ(linesWith(o.g, "\"clip\":\"break_wood\"", "\"volume\":0.4"), 1);
    EXPECT_EQ(linesWith(o.g, "\"clip\":\"hit_wood"), 4);
    EXPECT_EQ(linesWith(o.g, "\"color\":\"green\"", "\"group\":\"Option1.1\""), 1);
    EXPECT_FALSE(door->findChild("Cracks")->activeSelf());
    EXPECT_FALSE(door->get<Collider>()->enabled());
    EXPECT_FALSE(door->get<SpriteRenderer>()->enabled());
    GameObject* pieces = door->findChild("Pieces");
    EXPECT_TRUE(pieces->activeSelf());
    // The pieces remain children of the door, so the door object itself has to stay active: only
    // its collider, its sprite and the cracks are switched off. Deactivating the door would hide
    // the pieces too.
    EXPECT_EQ(pieces->parent(), door);
    for (std::size_t i = 0; i < pieces->childCount(); ++i)
        EXPECT_NE(pieces->childAt(i)->get<RigidBody>(), nullptr);
    EXPECT_FALSE(o.tool->get<Collider>()->enabled());
    EXPECT_FALSE(o.tool->get<SpriteRenderer>()->enabled());
}

// The stick also starts with a silent blow, so three blows give the totals 0, 1 and 2. The fourth
// breaks the stick, raises the red flag and leaves the door solid.
TEST(Level1Door, TheStickKnocksTwiceAndSnapsAtItsFourthBlowWithoutCrackingTheDoor) {
    ChosenOption o("Level1", "1.1", "Option B", "Stick");
    GameObject* door = o.g.find("Door");
    const int knocks[] = {0, 1, 2};
    for (int n = 1; n <= 3; ++n) {
        o.hit("Door");
        EXPECT_EQ(childrenNamed(o.phase, "StickParti"), knocks[n - 1]) << n;
        EXPECT_EQ(linesWith(o.g, "\"clip\":\"hit_wood"), knocks[n - 1]) << n;
        EXPECT_FALSE(door->findPath("Cracks/Crack1")->activeSelf()) << n;
    }
    EXPECT_EQ(linesWith(o.g, "\"ev\":\"flag\""), 0);
    GameObject* pieces = o.tool->findChild("Pieces");
    o.hit("Door");
    EXPECT_EQ(linesWith(o.g, "\"clip\":\"break_wood\""), 1);
    EXPECT_EQ(linesWith(o.g, "\"color\":\"red\""), 1);
    EXPECT_EQ(pieces->parent(), o.phase); // the pieces stay in sight when the stick vanishes
    EXPECT_TRUE(pieces->activeSelf());
    EXPECT_FALSE(o.tool->get<SpriteRenderer>()->enabled());
    EXPECT_TRUE(door->get<Collider>()->enabled());
}

// The name has to match exactly: a small first letter or a trailing space is enough to be ignored.
// The two real blows that follow give a count of 2 but one sound, since the first blow is silent.
TEST(Level1Door, ContactsWithAnythingButTheDoorCountNothing) {
    ChosenOption o("Level1", "1.1", "Option A", "Axe");
    for (const char* other : {"Wall", "door", "Door ", "Sheep1"})
        o.hit(other);
    EXPECT_EQ(o.tool->get<Level1>()->hitInt, 0);
    o.hit("Door");
    o.hit("Door");
    EXPECT_EQ(o.tool->get<Level1>()->hitInt, 2);
    EXPECT_EQ(linesWith(o.g, "\"clip\":\"hit_wood"), 1);
    // Enabling the option again starts the count afresh.
    o.tool->setActive(false);
    o.tool->setActive(true);
    EXPECT_EQ(o.tool->get<Level1>()->hitInt, 0);
}

// A second generator with the same seed repeats the draws that the burst is expected to make. Any
// change in the number or order of draws per piece shifts the sequence and breaks the comparison.
TEST(FlyingPieces, EachPieceDrawsItsPushAcrossThenUpThenItsSpinInOrder) {
    GameHarness g;
    g.start("_TestOneStop");
    GameObject* tool = g.engine.createObject("Tool");
    tool->add<SpriteRenderer>();
    GameObject* box = g.engine.createObject("Box", tool);
    box->setActive(false);
    for (const char* name : {"A", "B", "C"})
        g.engine.createObject(name, box);
    g.seconds(1.0 / 60);
    // Reseeding comes after the frame above and directly before the burst, so draws made earlier
    // by the scene cannot shift the sequence.
    g.engine.random().reseed(77);
    Random expect(77);
    FlyingPieces::burst(*tool, box, 50, true);
    EXPECT_EQ(box->parent(), nullptr);
    EXPECT_FALSE(tool->get<SpriteRenderer>()->enabled());
    std::vector<float> pushX;
    std::vector<bool> spinUp;
    for (int i = 0; i < 3; ++i) {
        pushX.push_back(expect.range(-1.0f, 1.0f));
        // The upward push is not compared, but its draw must still be made to keep the two
        // generators in step.
        expect.range(-1.0f, 1.0f);
        spinUp.push_back(expect.range(0, 2) == 1);
    }
    g.seconds(0.05);
    for (std::size_t i = 0; i < 3; ++i) {
        // The body is found on the piece only after the burst, as the test adds none itself. For a
        // draw of 0.5 the expected across speed is 0.5 * 400 * 0.02 = 4.
        auto* body = box->childAt(i)->get<RigidBody>();
        ASSERT_NE(body, nullptr);
        // One step of 400 u on a mass of 1: the across speed is u * 400 * 0.02.
        EXPECT_NEAR(body->velocity().x, pushX[i] * 400 * 0.02f, 1e-3) << i;
        EXPECT_EQ(body->angularVelocity() > 0, spinUp[i]) << i;
    }
}

// The first round passes a container without children and the second passes null. Both must get
// through the burst and still switch off the tool's sprite and collider.
TEST(FlyingPieces, AnEmptyContainerOrNoneStillMakesTheToolVanish) {
    GameHarness g;
    g.start("_TestOneStop");
    for (bool withBox : {true, false}) {
        GameObject* tool = g.engine.createObject("Tool");
        tool->add<SpriteRenderer>();
        tool->add<BoxCollider>()->isTrigger = true;
        GameObject* box = withBox ? g.engine.createObject("Box", tool) : nullptr;
        FlyingPieces::burst(*tool, box, 100, false);
        EXPECT_FALSE(tool->get<SpriteRenderer>()->enabled()) << withBox;
        EXPECT_FALSE(tool->get<Collider>()->enabled()) << withBox;
    }
}

// The green flag is already there once the option is chosen, before the test hands over a contact.
// Six contacts then add four dig sounds, while both counters reach 6.
TEST(Level2Heap, FromTheFourthDigOnContactsAreSilentButEachStillDigs) {
    ChosenOption o("Level2", "2.1", "Option B", "Shovel");
    EXPECT_EQ(linesWith(o.g, "\"color\":\"green\"", "\"group\":\"Option2.1\""), 1);
    // Digs heard before the swing was frozen are in the total as well, so they are taken off
    // below.
    const int before = linesWith(o.g, "\"clip\":\"dig\"");
    for (int i = 0; i < 6; ++i) {
        o.hit("Dumb");
        // Each pause lets the delayed part of a dig finish before the next contact arrives.
        o.g.seconds(0.4);
    }
    EXPECT_EQ(linesWith(o.g, "\"clip\":\"dig\"") - before, 4);
    EXPECT_EQ(o.tool->get<Level2>()->HitInt, 6);
    EXPECT_EQ(o.tool->get<Level2>()->sInt, 6);
    EXPECT_EQ(o.g.find("Dumb")->get<SpriteRenderer>()->sprite().name, "MoundFlat");
    EXPECT_EQ(linesWith(o.g, "\"color\":\"red\""), 0);
}

TEST(Level2Heap, AWrongToolPutAwayDuringTheWaitLosesThatDigAndFailsAtItsThird) {
    ChosenOption o("Level2", "2.1", "Option A", "Spoon");
    o.hit("Dumb");
    o.g.seconds(0.1);
    // The spoon is put away about 0.12 s after the contact, while the dig is still waiting. The
    // dig is dropped for good: sInt is still 0 after the tool returns.
    o.tool->setActive(false);
    o.g.seconds(0.5);
    o.tool->setActive(true);
    // The animator is switched off again after the return, so that the swing adds no contacts of
    // its own.
    o.tool->get<Animator>()->setEnabled(false);
    EXPECT_EQ(o.tool->get<Level2>()->sInt, 0);
    for (int i = 1; i <= 3; ++i) {
        o.hit("Dumb");
        // With the one frame inside hit(), this check falls at about 0.27 s and the next at about
        // 0.34 s, so the dig is counted between the two. The third counted dig raises the red
        // flag.
        o.g.seconds(0.25);
        EXPECT_EQ(o.tool->get<Level2>()->sInt, i - 1);
        o.g.seconds(0.07);
        EXPECT_EQ(o.tool->get<Level2>()->sInt, i);
        EXPECT_EQ(linesWith(o.g, "\"color\":\"red\""), i == 3 ? 1 : 0);
    }
    EXPECT_EQ(o.g.find("Dumb")->get<SpriteRenderer>()->sprite().name, "MoundScratch2");
}
