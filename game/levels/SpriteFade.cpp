#include "game/levels/SpriteFade.h"

#include "platform/render/SpriteRenderer.h"

namespace woolly {

float SpriteFade::step(SpriteRenderer& sprite) {
    const float a = sprite.color().a;
    const float next = a <= rate ? 0.0f : a - rate;
    sprite.setColor({1, 1, 1, next});
    return next;
}

} // namespace woolly
