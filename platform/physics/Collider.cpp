/*
 * Puts a collider into the physics world when it is enabled and takes it out when it is disabled
 * or destroyed.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace woolly {

void Collider::onEnable() {
    if (auto* world = engine().system<PhysicsWorld>()) world->attach(*this);
}

void Collider::onDisable() {
    if (world_) world_->detach(*this);
}

void Collider::onDestroy() {
    // After an earlier detach this finds no slot and does nothing.
    if (world_) world_->detach(*this);
}

} // namespace woolly
