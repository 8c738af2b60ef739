/*
 * Makes physics available to a game: one function binds the collider and rigid body classes to the
 * names and fields that scene data uses, the other adds the physics world to an engine. The
 * strings are the keys under which the members are bound, so renaming one changes what data has to
 * say.
 */
#include "platform/physics/PhysicsSetup.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider.h"
#include "platform/physics/RigidBody.h"

namespace woolly {

namespace {
// Binds the fields all colliders share and returns the binder, so that each caller can chain the
// field of its own shape.
template <class T> ClassBinder<T> addCollider(ComponentRegistry& registry, const char* name) {
    auto binder = registry.add<T>(name);
    binder.field("isTrigger", &Collider::isTrigger)
        .field("offset", &Collider::offset)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness);
    return binder;
}
} // namespace

void registerPhysicsClasses(ComponentRegistry& registry) {
    addCollider<BoxCollider>(registry, "BoxCollider").field("size", &BoxCollider::size);
    addCollider<CircleCollider>(registry, "CircleCollider").field("radius", &CircleCollider::radius);
    addCollider<PolygonCollider>(registry, "PolygonCollider").field("points", &PolygonCollider::points);
    registry.add<RigidBody>("RigidBody")
        .field("mass", &RigidBody::mass)
        .field("gravityScale", &RigidBody::gravityScale)
        .field("linearDamping", &RigidBody::linearDamping)
        .field("angularDamping", &RigidBody::angularDamping)
        .field("fixedRotation", &RigidBody::fixedRotation);
}

PhysicsWorld* installPhysics(Engine& engine) {
    // A repeated call hands back the world already there, so components stay attached to a single
    // one.
    if (auto* world = engine.system<PhysicsWorld>()) return world;
    return engine.addSystem(std::make_unique<PhysicsWorld>(engine));
}

} // namespace woolly
