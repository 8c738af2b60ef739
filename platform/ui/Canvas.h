#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <string>

namespace woolly {

class Camera;
class ComponentRegistry;

// The root of a piece of UI. A screen canvas covers the whole screen: its object is placed at
// the screen's centre (960, 540) so that positions below it are canvas units with the origin
// at the bottom left (1920 x 1080, letterboxed to any window). A world canvas lives in the
// world like a sprite (its units are scaled by its object's transform) and is seen through
// `camera` (the main camera when none is set). Screen canvases are drawn over the world, in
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

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void placeOnScreen();
    std::string renderMode_ = "screen"; // "screen" or "world"
    std::int32_t sortingOrder_ = 0;
    Ref<Camera> camera_;
};

} // namespace woolly
