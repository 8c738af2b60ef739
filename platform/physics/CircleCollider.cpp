/*
 * Turns a circle's radius and offset into one round outline part.
 */
#include "platform/physics/CircleCollider.h"

#include <algorithm>
#include <cmath>

namespace woolly {

void CircleCollider::buildShape(Vec2 scale, std::vector<ShapePart>& out) const {
    // Radius 0.5 at scale (-2, 1) gives 1; the offset below still scales per axis and keeps its
    // sign.
    const float r = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (2 * r < ShapeOutline::kMinExtent) return;
    ShapePart part;
    part.circle = true;
    part.center = {offset.x * scale.x, offset.y * scale.y};
    part.radius = r;
    out.push_back(part);
}

} // namespace woolly
