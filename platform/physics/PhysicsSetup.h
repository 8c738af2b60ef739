#pragma once

namespace woolly {

class ComponentRegistry;
class Engine;
class PhysicsWorld;

// The collider and rigid body classes that scene data can name: BoxCollider (size),
// CircleCollider (radius), PolygonCollider (points), each with isTrigger, offset, friction and
// bounciness; RigidBody (mass, gravityScale, linearDamping, angularDamping, fixedRotation).
void registerPhysicsClasses(ComponentRegistry& registry);
// Puts the physics world into the engine (once); returns it.
PhysicsWorld* installPhysics(Engine& engine);

} // namespace woolly
