#pragma once

#include "platform/core/Math.h"

namespace woolly {

class GameObject;

// The sheep thrown through the air by physics: it gets a rigid body and one push, flies on
// gravity, and lands where it comes down to the path (local y 0, the height it walks at).
class SheepFlight {
  public:
    // Gives the sheep a rigid body (keeping one it has) and pushes it once.
    static void launch(GameObject& sheep, Vec2 force);
    // Pushes a sheep already in flight once more; false when it has no rigid body.
    static bool push(GameObject& sheep, Vec2 force);
    // Stops the flight dead (velocity zero); false when it has no rigid body.
    static bool halt(GameObject& sheep);
    static bool flying(const GameObject& sheep);
    // On the frame the flying sheep is at or below the path: removes its rigid body and puts
    // it on the path (local y 0), since a frame can come a little after the physics step that
    // crossed it. Returns true on that frame only.
    static bool land(GameObject& sheep);
};

} // namespace woolly
