#pragma once

#include "platform/core/Component.h"

namespace woolly {

// One of the sheep the player can walk with (under "AllSheeps"): how fast its running
// animation plays. The heavier sheep run a little slower.
class SheepFigure : public Component {
  public:
    static constexpr float defaultRunSpeed = 2.0f;
    float RunSpeed = defaultRunSpeed;
};

} // namespace woolly
