#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>

namespace woolly {

class ComponentRegistry;

// An upright box in world units.
struct WorldBounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

// Draws a sprite at its object's transform in the world, tinted by `color`. The component's
// enabled flag switches it on and off. Drawing order: higher sortingOrder on top; within one
// order the farther z (larger) first, then scene order.
class SpriteRenderer : public Component {
  public:
    static void bind(ComponentRegistry& registry);

    const SpriteRef& sprite() const { return sprite_; }
    void setSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    void setSprite(const std::string& name) { sprite_ = SpriteRef{name}; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    std::int32_t sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(std::int32_t order) { sortingOrder_ = order; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool flip) { flipY_ = flip; }

    // Where the sprite lies in the world now (the upright box round it, as placed by the
    // object's transform); an empty box at the object's position without a known sprite.
    WorldBounds bounds() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    SpriteRef sprite_;
    Color color_{1, 1, 1, 1};
    std::int32_t sortingOrder_ = 0;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace woolly
