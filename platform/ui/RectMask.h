#pragma once

#include "platform/core/Component.h"

namespace woolly {

class ComponentRegistry;

// Clips everything below its object to the object's rectangle (drawing and taps alike): the
// viewport of a scroll view. The clip is the rectangle's upright bounding box.
class RectMask : public Component {
  public:
    static void bind(ComponentRegistry& registry);
};

} // namespace woolly
