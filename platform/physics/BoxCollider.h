#pragma once

#include "platform/physics/Collider.h"

namespace woolly {

// A rectangle of `size` around `offset`, both in the object's own units.
class BoxCollider : public Collider {
  public:
    Vec2 size{1, 1};
    void buildShape(Vec2 scale, std::vector<ShapePart>& out) const override;
};

} // namespace woolly
