/*
 * Takes a graphic's rectangle from its object's UIRect, or a 100 x 100 square centred on the
 * origin when there is none, and tests points against it, edges included.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UIRect.h"

namespace woolly {

Vec2 Graphic::rectMin() const {
    if (auto* r = UIRect::of(object())) return r->rectMin();
    return {-50, -50};
}

Vec2 Graphic::rectSize() const {
    if (auto* r = UIRect::of(object())) return r->size();
    return {100, 100};
}

bool Graphic::contains(Vec2 p) const {
    const Vec2 lo = rectMin(), size = rectSize();
    return p.x >= lo.x && p.y >= lo.y && p.x <= lo.x + size.x && p.y <= lo.y + size.y;
}

} // namespace woolly
