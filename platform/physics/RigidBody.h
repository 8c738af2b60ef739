#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace woolly {

class PhysicsWorld;
struct BodySlot;

// Makes its object a moving body: gravity, forces and collisions move it, and after every
// physics step its position and rotation are written back to the object. The object's
// colliders become the body's outline and give it its spin inertia; a body without
// colliders spins like a square metre of its mass. Moving the object by hand puts the body
// there at the next step. Removing the component leaves the object where it is.
class RigidBody : public Component {
  public:
    float mass = 1;
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0;
    bool fixedRotation = false;

    // World units (metres) per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    // Degrees per second, counter-clockwise, like every rotation of the engine.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // A force (newtons) or torque (newton metres) that acts during the next physics step only;
    // several in one step add up. A force F on mass m changes the velocity by F / m * step.
    void applyForce(Vec2 force);
    void applyTorque(float torque);
    // Spin inertia about the centre of mass (kg m^2), from the mass and the outline.
    float inertia() const;
    // True while the body takes part in the physics steps.
    bool simulated() const { return slot_ != nullptr; }
    // True while it rests and the steps leave it alone; a push or a moved support wakes it.
    bool sleeping() const;

  protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    BodySlot* slot_ = nullptr;
    // Kept while the body is out of the world (not yet added, or its object inactive).
    Vec2 velocity_{};
    float angularVelocity_ = 0;
    Vec2 pendingForce_{};
    float pendingTorque_ = 0;
};

} // namespace woolly
