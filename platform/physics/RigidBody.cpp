/*
 * Sends velocity, force and query calls to the physics world while `slot_` is set, and otherwise
 * stores or answers them from the body's own fields, so callers need not ask whether the body is
 * live. `slot_` must not be set without `world_`: the calls behind the `slot_` test use `world_`
 * unchecked.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace woolly {

void RigidBody::onEnable() {
    if (auto* world = engine().system<PhysicsWorld>()) world->attach(*this);
}

void RigidBody::onDisable() {
    if (world_) world_->detach(*this);
}

void RigidBody::onDestroy() {
    if (world_) world_->detach(*this);
}

Vec2 RigidBody::velocity() const {
    return slot_ ? world_->bodyVelocity(*this) : velocity_;
}

void RigidBody::setVelocity(Vec2 v) {
    if (slot_)
        world_->setBodyVelocity(*this, v);
    else
        velocity_ = v;
}

float RigidBody::angularVelocity() const {
    return slot_ ? world_->bodyAngularVelocity(*this) : angularVelocity_;
}

void RigidBody::setAngularVelocity(float degreesPerSecond) {
    if (slot_)
        world_->setBodyAngularVelocity(*this, degreesPerSecond);
    else
        angularVelocity_ = degreesPerSecond;
}

void RigidBody::applyForce(Vec2 force) {
    if (slot_)
        world_->pushBody(*this, force, 0);
    else
        pendingForce_ = pendingForce_ + force;
}

void RigidBody::applyTorque(float torque) {
    if (slot_)
        world_->pushBody(*this, {}, torque);
    else
        pendingTorque_ += torque;
}

bool RigidBody::sleeping() const {
    return slot_ && world_->bodySleeping(*this);
}

// mass / 6 is the inertia of a solid unit square, m * (1 + 1) / 12: a mass of 3 gives 0.5.
float RigidBody::inertia() const {
    return slot_ ? world_->bodyInertia(*this) : mass / 6.0f;
}

} // namespace woolly
