#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

#include <cstddef>
#include <memory>

namespace woolly {

class Collider;
class Engine;
class RigidBody;

// The 2D physics of the game: one world unit is one metre, gravity pulls down at 9.81. It
// steps in the engine's fixed step: colliders without a rigid body are put where their
// objects are, the world advances, moving bodies are written back to their objects, and then
// (never during the step) each trigger overlap that started is handed to the scripts of both
// objects through Engine::sendContact, the trigger's object first.
//
// Every collider has a body in the world. A collider that follows its transform and is a
// trigger gets a weightless moving body that never sleeps, so that it meets resting and
// following colliders alike: a tool swung by an animation into a door reports every strike.
// A solid collider that follows its transform gets a body that moves only where it is put
// (and wakes the bodies resting on it when it is moved).
// Colliders on one object, or on an object and its ancestors, never touch each other.
class PhysicsWorld : public EngineSystem {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void fixedStep(Engine& engine, float dt) override;

    Vec2 gravity() const;
    void setGravity(Vec2 g);
    // Bodies in the world (rigid bodies and the bodies of following colliders).
    std::size_t bodyCount() const;
    // Trigger overlaps going on now, counted once per pair of colliders.
    std::size_t overlapCount() const;

    // Called by the components as they become live or stop being live.
    void attach(Collider& collider);
    void detach(Collider& collider);
    void attach(RigidBody& body);
    void detach(RigidBody& body);

    // Body state for RigidBody (which asks only while it is in the world).
    Vec2 bodyVelocity(const RigidBody& body) const;
    void setBodyVelocity(RigidBody& body, Vec2 v);
    float bodyAngularVelocity(const RigidBody& body) const;
    void setBodyAngularVelocity(RigidBody& body, float degreesPerSecond);
    void pushBody(RigidBody& body, Vec2 force, float torque);
    float bodyInertia(const RigidBody& body) const;
    bool bodySleeping(const RigidBody& body) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace woolly
