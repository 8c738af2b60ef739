#pragma once

#include "platform/core/Math.h"

namespace woolly {

// A component whose colour keyframe animations may drive (a sprite, a UI image). Components
// that do not derive from it can be connected with AnimationSystem::addColorTarget.
class Colorable {
  public:
    virtual ~Colorable() = default;
    virtual Color animatedColor() const = 0;
    virtual void setAnimatedColor(Color color) = 0;
};

} // namespace woolly
