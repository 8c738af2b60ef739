// Rigid bodies and trigger contacts: forces for one step, spin inertia, bodies added and
// removed at run time, switched-off colliders, and overlaps that start again.
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PolygonCollider.h"
#include "tests/unit/PhysicsTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace woolly;
using namespace woolly::test;

namespace {
// The fixed step in seconds. The expected speeds and distances below are computed from it, so it
// has to match the step the physics fixture runs.
constexpr float kStep = 0.02f;
constexpr float kDegreesPerRadian = 57.29577951f;
} // namespace

TEST(PhysicsBodies, ForceActsForOneStepNotAsAnImpulse) {
    struct Case {
        const char* what;
        float mass;
        float gravityScale;
        Vec2 force;
        Vec2 expected;
    };
    // Speed gained is force / mass * step: 100 / 1 * 0.02 = 2 and 400 * 0.02 = 8, or half of that
    // at mass 2. An impulse would give 100 and 400 instead. Gravity adds -0.196 per step whatever
    // the mass.
    const Case cases[] = {
        {"mass 1, no gravity", 1, 0, {100, 400}, {2, 8}},
        {"mass 2, no gravity", 2, 0, {100, 400}, {1, 4}},
        {"mass 1 with gravity", 1, 1, {100, 400}, {2, 8 - 9.81f * kStep}},
        {"no force, gravity only", 1, 1, {0, 0}, {0, -9.81f * kStep}},
    };
    for (const Case& c : cases) {
        PhysicsFixture fx;
        GameObject* piece = fx.engine.createObject("Piece");
        auto* rb = piece->add<RigidBody>();
        rb->mass = c.mass;
        rb->gravityScale = c.gravityScale;
        rb->applyForce(c.force);
        fx.steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(rb->velocity().y, c.expected.y, 1e-4f) << c.what;
        // The force is spent: the next step changes the velocity by gravity alone.
        fx.steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(rb->velocity().y, c.expected.y - c.gravityScale * 9.81f * kStep, 1e-4f) << c.what;
        // And the object moved with it.
        EXPECT_GT(std::fabs(piece->position().y) + std::fabs(piece->position().x), 0.0f) << c.what;
    }
}

TEST(PhysicsBodies, ForceGivenBeforeTheBodyIsInTheWorldIsKept) {
    // Flying pieces: the body is added to a piece whose container is activated just before.
    PhysicsFixture fx;
    GameObject* container = fx.engine.createObject("Pieces");
    // With the container inactive, the body added below has no place in the world yet, so the
    // force has to wait in the component.
    container->setActive(false);
    GameObject* piece = fx.engine.createObject("Piece", container);
    auto* rb = piece->add<RigidBody>();
    rb->gravityScale = 0;
    rb->applyForce({100, 400});
    EXPECT_FALSE(rb->simulated());
    container->setActive(true);
    EXPECT_TRUE(rb->simulated());
    fx.steps(1);
    // The waiting force acts for one whole step as usual, 100 * 0.02 = 2; it is neither lost nor
    // applied twice.
    EXPECT_NEAR(rb->velocity().x, 2, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 8, 1e-4f);
}

TEST(PhysicsBodies, TorqueGivesAngularVelocityOfTorqueTimesStepOverInertia) {
    struct Case {
        const char* what;
        int shape; // 0 none, 1 box, 2 circle
        Vec2 size;
        float mass;
        float inertia;
    };
    // A box has inertia mass * (w * w + h * h) / 12, so 2 x 1 at mass 3 gives 1.25; a disc has
    // mass * r * r / 2, here 0.25. A body without a collider counts as a unit square, so it can
    // still be turned.
    const Case cases[] = {
        {"no collider: a square metre", 0, {}, 1, 1.0f / 6},
        {"unit box", 1, {1, 1}, 1, 1.0f / 6},
        {"2 x 1 box of mass 3", 1, {2, 1}, 3, 3 * (4.0f + 1.0f) / 12},
        {"circle of radius 0.5", 2, {0.5f, 0}, 2, 2 * 0.25f / 2},
    };
    for (const Case& c : cases) {
        PhysicsFixture fx;
        GameObject* piece = fx.engine.createObject("Piece");
        if (c.shape == 1) piece->add<BoxCollider>()->size = c.size;
        // For the circle, the x of size is used as the radius.
        if (c.shape == 2) piece->add<CircleCollider>()->radius = c.size.x;
        auto* rb = piece->add<RigidBody>();
        rb->mass = c.mass;
        rb->gravityScale = 0;
        fx.steps(1); // the mass is settled at the step
        EXPECT_NEAR(rb->inertia(), c.inertia, 1e-4f) << c.what;
        rb->applyTorque(0.5f);
        fx.steps(1);
        // Torque works in radians, while the component reports degrees. For the unit box, 0.5 *
        // 0.02 / (1 / 6) = 0.06 radians, or about 3.44 degrees, a second.
        const float expected = 0.5f * kStep / c.inertia * kDegreesPerRadian;
        EXPECT_NEAR(rb->angularVelocity(), expected, expected * 1e-3f) << c.what;
        // One step turns the piece by only about 0.07 degrees in the unit box case, so the
        // relative tolerance is wider than for the speed.
        EXPECT_NEAR(piece->rotation(), expected * kStep, expected * kStep * 1e-2f) << c.what;
    }
}

TEST(PhysicsBodies, RemovingTheBodyStopsTheObjectWhereItIs) {
    PhysicsFixture fx;
    GameObject* piece = fx.engine.createObject("Piece");
    piece->add<BoxCollider>();
    auto* rb = piece->add<RigidBody>();
    rb->setVelocity({3, 0});
    // Five steps are 0.1 s: the piece goes about 0.3 sideways and falls a few hundredths, so it is
    // in motion on both axes when the body is removed.
    fx.steps(5);
    const Vec3 moved = piece->position();
    EXPECT_GT(moved.x, 0.2f);
    EXPECT_LT(moved.y, -0.01f);
    piece->removeComponent(rb);
    // These steps run while the removed component is not yet freed. The object must already stand
    // still, compared exactly, so the removal acts on the physics at once.
    fx.steps(5);
    EXPECT_EQ(piece->position(), moved);
    fx.frames(1); // the end-of-frame flush frees the component
    fx.steps(5);
    EXPECT_EQ(piece->position(), moved);
    EXPECT_EQ(piece->get<RigidBody>(), nullptr);
    // The collider stays, now following its object.
    EXPECT_EQ(fx.world->bodyCount(), 1u);
}

TEST(PhysicsBodies, AnObjectMovedByHandTakesItsBodyAlong) {
    PhysicsFixture fx;
    GameObject* piece = fx.engine.createObject("Piece");
    auto* rb = piece->add<RigidBody>();
    rb->gravityScale = 0;
    rb->setVelocity({1, 0});
    fx.steps(1);
    // The next step must start from the new place with the old speed, giving 10 + 0.02. If the
    // body kept its own place, it would pull the object back near 0.02.
    piece->setPosition({10, 5, 0});
    fx.steps(1);
    EXPECT_NEAR(piece->position().x, 10 + 1 * kStep, 1e-4f);
    EXPECT_NEAR(piece->position().y, 5, 1e-4f);
}

TEST(PhysicsBodies, DestroyedObjectsTakeTheirBodiesAlong) {
    PhysicsFixture fx;
    GameObject* door = fx.box("Door", {0, 0}, {1, 2}, false);
    GameObject* piece = fx.box("Piece", {0, 3}, {0.5f, 0.5f}, false);
    piece->add<RigidBody>();
    fx.box("Trigger", {5, 0}, {1, 1}, true, door);
    // The door and the trigger have no RigidBody, yet each has a body in the world, because a
    // collider alone needs one too.
    EXPECT_EQ(fx.world->bodyCount(), 3u);
    fx.engine.destroy(door);
    fx.frames(1);
    // The trigger is a child of the door and goes with it, so one call takes the count from 3 to
    // 1. The frame before is needed, since destroyed objects leave at its end.
    EXPECT_EQ(fx.world->bodyCount(), 1u);
    fx.engine.destroy(piece);
    fx.frames(1);
    EXPECT_EQ(fx.world->bodyCount(), 0u);
}

TEST(PhysicsBodies, APieceFallsOntoAFloorAndRestsThere) {
    PhysicsFixture fx;
    fx.box("Floor", {0, -1}, {10, 1}, false);
    GameObject* piece = fx.box("Piece", {0, 2}, {0.5f, 0.5f}, false);
    piece->add<RigidBody>();
    // 150 steps are 3 s, while the fall of 2.25 takes about 0.7 s, which leaves ample time to
    // settle.
    fx.steps(150);
    // Floor top at -0.5, half a piece above it (within the engine's contact skin).
    EXPECT_NEAR(piece->position().y, -0.25f, 0.02f);
}

TEST(PhysicsContacts, AnOverlapIsReportedOnceToBothObjects) {
    PhysicsFixture fx;
    GameObject* door = fx.box("Door", {0, 0}, {1, 2}, false);
    door->setTag("Obstacle");
    GameObject* axe = fx.box("Axe", {3, 0}, {1, 1}, true);
    fx.steps(3);
    EXPECT_TRUE(ContactLog::heard().empty());
    axe->setPosition({0.5f, 0, 0});
    // The overlap lasts all five steps but may be reported only at its start.
    fx.steps(5);
    // Each line reads receiver, other object, then the other's tag. The solid door hears the
    // contact as well as the trigger, and nothing follows the last # because the axe has no tag.
    EXPECT_EQ(ContactLog::heard(), (std::vector<std::string>{"Axe<-Door#Obstacle", "Door<-Axe#"}));
    // Out and in again: a new overlap.
    axe->setPosition({3, 0, 0});
    // The step has to see the two apart; moving out and back between steps would look like one
    // unbroken overlap.
    fx.steps(2);
    axe->setPosition({0.2f, 0, 0});
    fx.steps(2);
    EXPECT_EQ(ContactLog::countFor("Axe"), 2);
    // One pair counts as one overlap, although both objects were told of it.
    EXPECT_EQ(fx.world->overlapCount(), 1u);
}

TEST(PhysicsContacts, AnOutlineOfSeveralPiecesStillCountsOnce) {
    // An L-shaped trigger is cut into several convex pieces, two of which touch the door.
    PhysicsFixture fx;
    fx.box("Door", {0, 0}, {4, 0.5f}, false);
    GameObject* hook = fx.engine.createObject("Hook");
    hook->add<ContactLog>();
    auto* poly = hook->add<PolygonCollider>();
    poly->isTrigger = true;
    poly->points = {{-1, 0}, {1, 0}, {1, 0.5f}, {0, 0.5f}, {0, 2}, {-1, 2}};
    hook->setPosition({0, 5, 0});
    // The hook enters the world well above the door first, so the contact checked below comes from
    // the move and not from its creation.
    fx.steps(2);
    hook->setPosition({0, -0.1f, 0});
    fx.steps(3);
    // Contacts are counted per pair of colliders, so the pieces of one outline must be merged
    // before anything is reported.
    EXPECT_EQ(ContactLog::countFor("Hook"), 1);
}

TEST(PhysicsContacts, SwitchedOffCollidersReportNothing) {
    struct Case {
        const char* what;
        bool axeColliderOn, doorColliderOn, axeActive;
    };
    const Case cases[] = {
        {"trigger switched off", false, true, true},
        {"target switched off", true, false, true},
        {"tool object inactive", true, true, false},
    };
    for (const Case& c : cases) {
        PhysicsFixture fx;
        GameObject* door = fx.box("Door", {0, 0}, {1, 2}, false);
        GameObject* axe = fx.box("Axe", {3, 0}, {1, 1}, true);
        axe->get<BoxCollider>()->setEnabled(c.axeColliderOn);
        door->get<BoxCollider>()->setEnabled(c.doorColliderOn);
        axe->setActive(c.axeActive);
        fx.steps(1);
        // The axe lands on the door's centre, where it would certainly overlap if both sides were
        // switched on.
        axe->setPosition({0, 0, 0});
        fx.steps(5);
        // This is checked before the ball exists, because the falling ball may touch the axe's
        // trigger and add lines of its own.
        EXPECT_TRUE(ContactLog::heard().empty()) << c.what;
        // A switched-off solid collider does not block bodies either.
        if (!c.doorColliderOn) {
            GameObject* ball = fx.engine.createObject("Ball");
            ball->setPosition({0, 2, 0});
            ball->add<RigidBody>();
            ball->add<BoxCollider>()->size = {0.5f, 0.5f};
            // In 1.2 s the ball falls about 7 units. A solid door would have held it at about
            // 1.25, on the door's top, so ending below -2 shows it passed right through.
            fx.steps(60);
            EXPECT_LT(ball->position().y, -2.0f) << c.what;
        }
    }
}

TEST(PhysicsContacts, ReactivatingAnOverlappingObjectReportsANewContact) {
    struct Case {
        const char* what;
        bool viaCollider; // switch the collider instead of the object
    };
    for (const Case c : {Case{"object", false}, Case{"collider", true}}) {
        PhysicsFixture fx;
        fx.box("Door", {0, 0}, {1, 2}, false);
        // The axe overlaps from the start, so the first step reports it without any movement.
        GameObject* axe = fx.box("Axe", {0.3f, 0}, {1, 1}, true);
        fx.steps(2);
        EXPECT_EQ(ContactLog::countFor("Axe"), 1) << c.what;
        auto toggle = [&](bool on) {
            if (c.viaCollider)
                axe->get<BoxCollider>()->setEnabled(on);
            else
                axe->setActive(on);
        };
        toggle(false);
        fx.steps(2);
        // Switching off has to end the stored overlap. If it stayed, switching on again would look
        // like the same contact going on, and nothing would be reported.
        EXPECT_EQ(fx.world->overlapCount(), 0u) << c.what;
        toggle(true);
        fx.steps(2);
        // Neither object has moved, so the second report comes from the reactivation alone.
        EXPECT_EQ(ContactLog::countFor("Axe"), 2) << c.what;
        EXPECT_EQ(ContactLog::countFor("Door"), 2) << c.what;
    }
}

TEST(PhysicsContacts, ATriggerFollowsItsParentIntoTheTarget) {
    // The tool hangs under a holder that is moved; the tool itself is never touched.
    PhysicsFixture fx;
    fx.box("Door", {0, 0}, {1, 2}, false);
    GameObject* holder = fx.engine.createObject("Holder");
    holder->setPosition({6, 0, 0});
    fx.box("Axe", {1, 0}, {1, 1}, true, holder);
    // The holder moves 0.12 a step, far less than the width of axe or door, so no step can jump
    // across the overlap. The axe's place changes in each step, but that must not start the
    // contact again.
    for (int i = 0; i < 60; ++i) {
        holder->setPosition({6 - 0.12f * static_cast<float>(i), 0, 0});
        fx.steps(1);
    }
    EXPECT_EQ(ContactLog::countFor("Axe"), 1);
}

TEST(PhysicsContacts, AContactHandlerMayDisableItsOwnColliderAndAddBodies) {
    // The last strike: the tool switches its trigger off and the pieces fly.
    struct Breaker : Script {
        // This runs while the physics reports contacts, so both the switched-off collider and the
        // new body are changes made to the world in the middle of a step.
        void onTriggerContact(const Contact&) override {
            object().get<BoxCollider>()->setEnabled(false);
            GameObject* piece = engine().createObject("Piece");
            auto* rb = piece->add<RigidBody>();
            rb->gravityScale = 0;
            rb->applyForce({100, 0});
            ++hits;
        }
        int hits = 0;
    };
    PhysicsFixture fx;
    fx.box("Door", {0, 0}, {1, 2}, false);
    GameObject* axe = fx.box("Axe", {0.3f, 0}, {1, 1}, true);
    auto* breaker = axe->add<Breaker>();
    fx.steps(1);
    // The door still overlaps the axe's place, but with the collider off the count must stay at 1
    // after the next step as well.
    EXPECT_EQ(breaker->hits, 1);
    fx.steps(1);
    GameObject* piece = fx.engine.tryFindByName("Piece");
    // A missing piece ends the test here, before the pointer is used.
    ASSERT_NE(piece, nullptr);
    // The force given inside the handler acts for exactly one step, 100 * 0.02 = 2, just like one
    // given between steps.
    EXPECT_NEAR(piece->get<RigidBody>()->velocity().x, 2, 1e-4f);
    EXPECT_EQ(breaker->hits, 1);
}

TEST(PhysicsContacts, MovingAnOverlappingTriggerOntoABodyDoesNotStartItAgain) {
    // The tool gets a rigid body while it still touches the door (and loses it again): its
    // outline changes bodies, the overlap goes on.
    PhysicsFixture fx;
    fx.box("Door", {0, 0}, {1, 2}, false);
    GameObject* axe = fx.box("Axe", {0.3f, 0}, {1, 1}, true);
    fx.steps(2);
    ASSERT_EQ(ContactLog::countFor("Axe"), 1);
    auto* rb = axe->add<RigidBody>();
    // Without gravity the axe stays where it is; otherwise it could fall away from the door and
    // end the overlap under test.
    rb->gravityScale = 0;
    fx.steps(2);
    EXPECT_EQ(ContactLog::countFor("Axe"), 1);
    axe->removeComponent(rb);
    // Removing the body moves the outline back the other way, and the contact count must stay at 1
    // for that change too.
    fx.steps(2);
    EXPECT_EQ(ContactLog::countFor("Axe"), 1);
    // Growing into more pieces is the same overlap too.
    auto* poly = axe->add<PolygonCollider>();
    poly->isTrigger = true;
    poly->points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    axe->get<BoxCollider>()->setEnabled(false);
    fx.steps(2);
    // The count is taken afresh here, because swapping the box for the polygon puts a different
    // collider on the door, which may count as a contact of its own.
    const int before = ContactLog::countFor("Axe");
    // The corner at (0, 0) makes a notch, so the outline now needs more than one convex piece. The
    // field is assigned directly, so the change has to be noticed by the steps that follow.
    poly->points = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0}, {-0.5f, 0.5f}};
    fx.steps(2);
    EXPECT_EQ(ContactLog::countFor("Axe"), before);
    // Leaving and coming back still counts.
    axe->setPosition({4, 0, 0});
    fx.steps(2);
    axe->setPosition({0.3f, 0, 0});
    fx.steps(2);
    EXPECT_EQ(ContactLog::countFor("Axe"), before + 1);
}

TEST(PhysicsBodies, APieceAsleepOnASupportFallsWhenTheSupportMovesAway) {
    PhysicsFixture fx;
    GameObject* shelf = fx.box("Shelf", {0, 0}, {4, 0.5f}, false);
    GameObject* piece = fx.box("Piece", {0, 1}, {0.5f, 0.5f}, false);
    piece->add<RigidBody>();
    fx.steps(200); // long enough to come to rest and fall asleep
    const float rested = piece->position().y;
    EXPECT_NEAR(rested, 0.5f, 0.02f);
    // The test stops here if the piece is still awake, since the rest would then prove nothing
    // about waking it.
    ASSERT_TRUE(piece->get<RigidBody>()->sleeping());
    shelf->setPosition({0, -5, 0});
    // A sleeping body is left out of the motion until something wakes it, so moving the shelf has
    // to do so. Half a second of falling is about 1.2, more than the 0.5 asked for, and the shelf
    // is too far down to catch the piece.
    fx.steps(25);
    EXPECT_LT(piece->position().y, rested - 0.5f);
}

TEST(PhysicsBodies, PiecesUnderTurnedOrMirroredParentsMoveAsTheirBodies) {
    // The pieces of a broken door sit in a container that may be turned, stretched or
    // mirrored; what the body does in the world is what the piece does on screen.
    struct Case {
        const char* what;
        float parentRotation;
        Vec3 parentScale;
    };
    const Case cases[] = {
        {"plain", 0, {1, 1, 1}},
        {"turned and stretched", 30, {2, 2, 1}},
        {"mirrored", 30, {-1, 1, 1}},
        {"upside down", 0, {1, -1, 1}},
    };
    // The angle is read from where the world matrix sends the x axis. A mirrored x scale turns
    // that axis half a turn around, so its sign is undone first; the upside-down case has a
    // positive x scale and needs no correction.
    auto worldAngle = [](const GameObject& o) {
        const Affine2 m = o.worldMatrix();
        const float flip = o.lossyScale().x < 0 ? -1.0f : 1.0f;
        return std::atan2(m.b * flip, m.a * flip) * kDegreesPerRadian;
    };
    for (const Case& c : cases) {
        PhysicsFixture fx;
        GameObject* container = fx.engine.createObject("Pieces");
        container->setPosition({3, 2, 0});
        container->setLocalRotation(c.parentRotation);
        container->setLocalScale(c.parentScale);
        GameObject* piece = fx.engine.createObject("Piece", container);
        piece->setLocalPosition({1, 0.5f, 0});
        piece->setLocalRotation(10);
        piece->add<BoxCollider>()->size = {0.5f, 0.25f};
        auto* rb = piece->add<RigidBody>();
        rb->gravityScale = 0;
        const Vec3 start = piece->position();
        const float startAngle = worldAngle(*piece);
        // Speed and spin are given in world terms. Ten steps are 0.2 s, so the piece goes 0.2
        // along world x and turns 90 * 0.2 = 18 degrees, even where the container is stretched to
        // double size.
        rb->setVelocity({1, 0});
        rb->setAngularVelocity(90);
        fx.steps(10);
        EXPECT_NEAR(piece->position().x, start.x + 0.2f, 1e-3f) << c.what;
        EXPECT_NEAR(piece->position().y, start.y, 1e-3f) << c.what;
        // Under a mirrored parent, the local rotation must run backwards for the piece to turn
        // forwards in the world, so writing the body's angle straight into the local one would
        // fail here.
        EXPECT_NEAR(worldAngle(*piece), startAngle + 18, 0.05f) << c.what;
        // The written pose is not mistaken for a move by hand: the motion goes on smoothly.
        fx.steps(10);
        // The total after twenty steps is 0.4 and 36 degrees, measured from the first start, so a
        // body reset between the two runs would show.
        EXPECT_NEAR(piece->position().x, start.x + 0.4f, 1e-3f) << c.what;
        EXPECT_NEAR(worldAngle(*piece), startAngle + 36, 0.05f) << c.what;
    }
}
