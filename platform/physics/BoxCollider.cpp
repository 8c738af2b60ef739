/*
 * Turns a box's size and offset into one four-cornered outline part, scaled and listed
 * counter-clockwise.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace woolly {

void BoxCollider::buildShape(Vec2 scale, std::vector<ShapePart>& out) const {
    // The absolute value keeps the corner order under a mirrored scale: size 2 at scale -3 gives a
    // half width of 3.
    const float hx = std::fabs(size.x * scale.x) * 0.5f, hy = std::fabs(size.y * scale.y) * 0.5f;
    if (2 * hx < ShapeOutline::kMinExtent || 2 * hy < ShapeOutline::kMinExtent) return;
    // The offset keeps its sign, so mirroring moves the box to the other side.
    const Vec2 c{offset.x * scale.x, offset.y * scale.y};
    ShapePart part;
    part.points[0] = {c.x - hx, c.y - hy};
    part.points[1] = {c.x + hx, c.y - hy};
    part.points[2] = {c.x + hx, c.y + hy};
    part.points[3] = {c.x - hx, c.y + hy};
    part.count = 4;
    out.push_back(part);
}

} // namespace woolly
