#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Script.h"

namespace woolly {

// Turns its object about its own z axis by `speed` degrees every frame (windmills, suns,
// flowers, wheels).
class Rotator : public Script {
  public:
    float speed = 1;

  protected:
    void onFrame() override { object().setLocalRotation(object().localRotation() + speed); }
};

} // namespace woolly
