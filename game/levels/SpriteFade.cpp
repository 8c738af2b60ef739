/*
 * Lowers a sprite's alpha by one step per call.
 */
#include "game/levels/SpriteFade.h"

#include "platform/render/SpriteRenderer.h"

namespace woolly {

float SpriteFade::step(SpriteRenderer& sprite, float maxStep) {
    const float a = sprite.color().a;
    // Alpha 0.05 goes to 0.03, 0.01 and then 0, never below.
    const float next = a <= maxStep ? 0.0f : a - maxStep;
    sprite.setColor({1, 1, 1, next});
    return next;
}

} // namespace woolly
