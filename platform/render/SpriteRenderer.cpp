/*
 * Registers the component's fields, enters it in the renderer's list while it is enabled, and
 * works out its box in the world. bounds() looks the sprite up by name on each call, so it follows
 * a changed sprite or transform without any cached state.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"

#include <algorithm>

namespace woolly {

void SpriteRenderer::bind(ComponentRegistry& registry) {
    registry.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite_)
        .field("color", &SpriteRenderer::color_)
        .field("sortingOrder", &SpriteRenderer::sortingOrder_)
        .field("flipX", &SpriteRenderer::flipX_)
        .field("flipY", &SpriteRenderer::flipY_);
}

void SpriteRenderer::onEnable() {
    // Without a Renderer system there is no list to join, and enabling does nothing more.
    if (auto* r = engine().system<Renderer>()) r->spriteRenderers().add(*this);
}

void SpriteRenderer::onDisable() {
    if (auto* r = engine().system<Renderer>()) r->spriteRenderers().remove(*this);
}

WorldBounds SpriteRenderer::bounds() const {
    const Vec2 at = object().position().xy();
    const SpriteLibrary* lib = Renderer::of(engine()).sprites();
    const Sprite* sprite = lib && !sprite_.empty() ? lib->find(sprite_.name) : nullptr;
    if (!sprite) return {at, at};
    const Affine2 m = object().worldMatrix();
    // The pivot becomes local 0, 0: size 2 by 1 with pivot 0.5, 0.5 spans -1 to 1 and -0.5 to 0.5.
    const float x0 = -sprite->pivot.x * sprite->size.x, y0 = -sprite->pivot.y * sprite->size.y;
    const float x1 = x0 + sprite->size.x, y1 = y0 + sprite->size.y;
    WorldBounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    // All four corners are needed, since under a rotation any of them may be the outermost.
    for (Vec2 corner : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) {
        // Flips mirror the sprite about the object's position.
        const Vec2 local{flipX_ ? -corner.x : corner.x, flipY_ ? -corner.y : corner.y};
        const Vec2 p = m.apply(local);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

} // namespace woolly
