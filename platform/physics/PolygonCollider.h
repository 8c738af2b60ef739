#pragma once

#include "platform/physics/Collider.h"

namespace woolly {

// An outline through `points` (in order, either winding, shifted by `offset`). Concave
// outlines and outlines of many corners are cut into convex pieces; a trigger made of
// several pieces still reports one contact per overlap.
class PolygonCollider : public Collider {
  public:
    std::vector<Vec2> points;
    void buildShape(Vec2 scale, std::vector<ShapePart>& out) const override;
};

} // namespace woolly
