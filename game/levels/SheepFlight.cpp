/*
 * Uses the presence of a RigidBody as the whole flight state: `launch` adds it, `flying` looks for
 * it, `land` removes it, and `push` and `halt` do nothing without it.
 */
#include "game/levels/SheepFlight.h"

#include "platform/core/GameObject.h"
#include "platform/physics/RigidBody.h"

namespace woolly {

void SheepFlight::launch(GameObject& sheep, Vec2 force) {
    RigidBody* body = sheep.get<RigidBody>();
    if (!body) body = sheep.add<RigidBody>();
    // Keeps physics from turning the sheep while it flies.
    body->fixedRotation = true;
    body->applyForce(force);
}

bool SheepFlight::push(GameObject& sheep, Vec2 force) {
    RigidBody* body = sheep.get<RigidBody>();
    if (!body) return false;
    body->applyForce(force);
    return true;
}

bool SheepFlight::halt(GameObject& sheep) {
    RigidBody* body = sheep.get<RigidBody>();
    if (!body) return false;
    body->setVelocity({0, 0});
    return true;
}

bool SheepFlight::flying(const GameObject& sheep) {
    return sheep.get<RigidBody>() != nullptr;
}

bool SheepFlight::land(GameObject& sheep) {
    RigidBody* body = sheep.get<RigidBody>();
    // A sheep at y 0.1 flies on; at -0.1 it lands and is lifted to 0, its rotation reset as well.
    if (!body || sheep.localPosition().y > 0) return false;
    sheep.removeComponent(body);
    Vec3 p = sheep.localPosition();
    p.y = 0;
    sheep.setLocalPosition(p);
    sheep.setLocalRotation(0);
    return true;
}

} // namespace woolly
