#pragma once

namespace woolly {

class GameObject;

// Something breaking apart: the pieces (the children of a container) each get a rigid body,
// one push of a random direction and one random spin, and the breaking tool vanishes.
class FlyingPieces {
  public:
    // Activates `container` (made a child of the tool's parent first when `keepWhenToolHides`,
    // so that the pieces stay in sight), then for each piece in order: a rigid body, a force
    // (u * 400, v * 400) with u drawn first and v second from -1..1, and a torque of +torque or
    // -torque by a draw from {0, 1} (1 gives +). Force and torque act for one physics step.
    // Last, the tool's own collider and renderer are switched off. Without a container only
    // the tool vanishes.
    static void burst(GameObject& tool, GameObject* container, float torque, bool keepWhenToolHides);
    // The pieces alone, in child order: a rigid body each, a force (u * strength, v * strength) with u
    // drawn first from -1..1 and v second from vLow..vHigh, and a torque of +torque or -torque
    // (a draw from {0, 1}, 1 gives +). Nothing is shown, moved or hidden.
    static void scatter(GameObject& container, float strength, float vLow, float vHigh, float torque);

    static constexpr float push = 400;
    static constexpr float doorSpin = 100;
    static constexpr float toolSpin = 50;
};

} // namespace woolly
