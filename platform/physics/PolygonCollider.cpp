/*
 * Adds the offset before scaling, so the offset scales along with the corners, then leaves all
 * cutting and checking to ShapeOutline.
 */
#include "platform/physics/PolygonCollider.h"

namespace woolly {

void PolygonCollider::buildShape(Vec2 scale, std::vector<ShapePart>& out) const {
    std::vector<Vec2> scaled;
    scaled.reserve(points.size());
    for (Vec2 p : points)
        scaled.push_back({(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y});
    ShapeOutline::addPolygon(scaled, out);
}

} // namespace woolly
