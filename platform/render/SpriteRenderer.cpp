#include "platform/render/SpriteRenderer.h"

#include "platform/core/ComponentRegistry.h"

namespace woolly {

void SpriteRenderer::bind(ComponentRegistry& registry) {
    registry.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite_)
        .field("color", &SpriteRenderer::color_)
        .field("sortingOrder", &SpriteRenderer::sortingOrder_)
        .field("flipX", &SpriteRenderer::flipX_)
        .field("flipY", &SpriteRenderer::flipY_);
}

} // namespace woolly
