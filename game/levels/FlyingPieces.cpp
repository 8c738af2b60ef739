/*
 * Throws the pieces of a broken object apart with random forces and spins. burst prepares the
 * container, lets scatter push its children and then hides the tool; scatter can also be called
 * alone.
 */
#include "game/levels/FlyingPieces.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SpriteRenderer.h"

namespace woolly {

void FlyingPieces::burst(GameObject& tool, GameObject* container, float torque, bool keepWhenToolHides) {
    if (container) {
        container->setActive(true);
        if (keepWhenToolHides) container->setParent(tool.parent(), true);
        scatter(*container, push, -1, 1, torque);
    }
    if (auto* collider = tool.get<Collider>()) collider->setEnabled(false);
    if (auto* renderer = tool.get<SpriteRenderer>()) renderer->setEnabled(false);
}

void FlyingPieces::scatter(GameObject& container, float strength, float vLow, float vHigh, float torque) {
    Random& random = container.engine().random();
    for (std::size_t i = 0; i < container.childCount(); ++i) {
        GameObject* piece = container.childAt(i);
        auto* body = piece->add<RigidBody>();
        // Each piece draws u, v and sign in this order, so reordering the lines changes the
        // outcome for a given random state.
        const float u = random.range(-1.0f, 1.0f);
        const float v = random.range(vLow, vHigh);
        // With strength 400, u 0.5 and v -1 give the force (200, -400).
        body->applyForce({u * strength, v * strength});
        const int sign = random.range(0, 2);
        body->applyTorque(sign == 1 ? torque : -torque);
    }
}

} // namespace woolly
