#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace woolly {

class ComponentRegistry;
class Engine;

// An orthographic camera looking at the world from its object's position (z has no effect).
// The view is always 16:9; `size` is half the view height in world units. The default 5 shows
// 10 units high by 17.8 wide: with the camera at y 7 that is y 2 to 12, room for the sheep on
// the road, the next stop a few units ahead and the choice bubble above the sheep.
class Camera : public Component {
  public:
    static void bind(ComponentRegistry& registry);
    // The camera that draws the world: the first live camera on an object tagged
    // "MainCamera", else the first live camera; nullptr when there is none.
    static Camera* main(Engine& engine);

    float size() const { return size_; }
    void setSize(float halfHeight) { size_ = halfHeight > 0.001f ? halfHeight : 0.001f; }
    Color background() const { return background_; }
    void setBackground(Color c) { background_ = c; }

    // Canvas units per world unit (1080 / (2 * size)).
    float canvasPerUnit() const;
    Vec2 worldToCanvas(Vec2 world) const;
    Vec2 canvasToWorld(Vec2 canvas) const;
    // World units to canvas units.
    Affine2 viewMatrix() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    float size_ = 5;
    Color background_{0.62f, 0.85f, 0.97f, 1};
};

} // namespace woolly
