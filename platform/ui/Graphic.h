#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace woolly {

class SpriteLibrary;

// Where one UI object draws: the map from its own space to the draw space, the canvas's
// place in the drawing order, the clip of any masks above it.
struct UIDrawContext {
    DrawList* list = nullptr;
    const SpriteLibrary* sprites = nullptr;
    DrawSpace space = DrawSpace::Screen;
    int order = 0;
    float depth = 0;
    Affine2 toSpace;
    const DrawClip* clip = nullptr;
    // Screen pixels (of a 1920 x 1080 frame) per unit of the object's own space, for text.
    float pixelScale = 1;
    Color tint{1, 1, 1, 1};
};

// Something a UI object shows: an image or a text. Colour alpha 0 or a disabled component
// hides it; a hidden graphic is never hit. `raycastTarget` says whether taps stop at it.
class Graphic : public Component {
  public:
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }
    bool shown() const { return isLive() && color_.a > 0; }

    // The object's rectangle in its own space: lower-left corner and size.
    Vec2 rectMin() const;
    Vec2 rectSize() const;
    bool contains(Vec2 local) const;

    virtual void build(const UIDrawContext& ctx) = 0;

  protected:
    Color color_{1, 1, 1, 1};
    bool raycastTarget_ = true;
};

} // namespace woolly
