#pragma once

#include "platform/physics/Collider.h"

namespace woolly {

// A circle of `radius` around `offset`. A stretched object keeps a circle, sized by its
// larger stretch.
class CircleCollider : public Collider {
  public:
    float radius = 0.5f;
    void buildShape(Vec2 scale, std::vector<ShapePart>& out) const override;
};

} // namespace woolly
