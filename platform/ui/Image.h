#pragma once

#include "platform/core/AssetRef.h"
#include "platform/ui/Graphic.h"

#include <string>
#include <vector>

namespace woolly {

class ComponentRegistry;

// A sprite (or, without one, a plain colour) stretched over the object's rectangle and tinted
// by `color`. A sprite with nine-slice borders keeps its corners. A fill shows part of it:
// "horizontal" from the left, "vertical" from the bottom, "radial" clockwise from the top
// (counter-clockwise when fillClockwise is false); fillAmount 0..1 is the part shown.
class Image : public Graphic {
  public:
    enum class Fill { None, Horizontal, Vertical, Radial };
    static void bind(ComponentRegistry& registry);

    const SpriteRef& sprite() const { return sprite_; }
    void setSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    void setSprite(const std::string& name) { sprite_ = SpriteRef{name}; }
    Fill fill() const;
    void setFill(Fill fill);
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

    // Sizes the object's rectangle to the sprite's native size (size * pixelsPerUnit).
    void setNativeSize();

    void build(const UIDrawContext& ctx) override;

    // The filled part of a w x h rectangle at the origin as a triangle fan's outline, in
    // rectangle units (for drawing and tests).
    static std::vector<Vec2> fillOutline(Fill fill, float amount, bool clockwise, Vec2 size);

  private:
    SpriteRef sprite_;
    std::string fillMethod_ = "none";
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
};

} // namespace woolly
