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
template <class T> ClassBinder<T> addCollider(ComponentRegistry& registry, const char* name) {
    auto binder = registry.add<T>(name);
    binder.field("IsTrigger", &Collider::isTrigger)
        .field("Offset", &Collider::offset)
        .field("Friction", &Collider::friction)
        .field("Bounciness", &Collider::bounciness);
    return binder;
}
} // namespace

void registerPhysicsClasses(ComponentRegistry& registry) {
    addCollider<BoxCollider>(registry, "BoxCollider").field("Size", &BoxCollider::size);
    addCollider<CircleCollider>(registry, "CircleCollider").field("Radius", &CircleCollider::radius);
    addCollider<PolygonCollider>(registry, "PolygonCollider").field("Points", &PolygonCollider::points);
    registry.add<RigidBody>("RigidBody")
        .field("Mass", &RigidBody::mass)
        .field("GravityScale", &RigidBody::gravityScale)
        .field("LinearDamping", &RigidBody::linearDamping)
        .field("AngularDamping", &RigidBody::angularDamping)
        .field("FixedRotation", &RigidBody::fixedRotation);
}

PhysicsWorld* installPhysics(Engine& engine) {
    if (auto* world = engine.system<PhysicsWorld>()) return world;
    return engine.addSystem(std::make_unique<PhysicsWorld>(engine));
}

} // namespace woolly
