#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/SafeArea.h"

#include <cstdint>
#include <string>

namespace woolly {

class Camera;
class ComponentRegistry;

// The root of a piece of UI. A screen canvas covers the screen's safe area (the screen above the
// banner strip, inside a notch's margins; the whole screen when `fullScreen` is set, as for
// the ads' own overlay): its object is placed at that area's centre, so that positions below
// it are canvas units with the origin at the bottom left (1920 x 1080, letterboxed to any
// window), and its rectangle is the area's size, so anchored children keep clear of the banner. A world
// canvas lives in the world like a sprite (its units are scaled by its object's transform) and is seen
// through `camera` (the main camera when none is set). Screen canvases are drawn over the world, in
// `sortingOrder`; world canvases among the sprites at their `sortingOrder`. A canvas inside
// another canvas is part of the outer one.
class Canvas : public Component {
  public:
    static void bind(ComponentRegistry& registry);

    bool screenSpace() const { return renderMode_ != "world"; }
    void setScreenSpace(bool screen);
    std::int32_t sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(std::int32_t order) { sortingOrder_ = order; }
    Camera* camera() const;
    void setCamera(Camera* camera);
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool full);
    // The size of a screen canvas's rectangle (its part of the screen), in canvas units.
    Vec2 screenSize() const;

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    SafeArea area() const;
    void placeOnScreen();
    std::string renderMode_ = "screen"; // "screen" or "world"
    std::int32_t sortingOrder_ = 0;
    Ref<Camera> camera_;
    bool fullScreen_ = false;
};

} // namespace woolly
