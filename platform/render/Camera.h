#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace woolly {

class ComponentRegistry;
class Engine;
class SafeArea;

// An orthographic camera looking at the world from its object's position (z has no effect).
// `size` is half the height of its frame in world units, and the frame fills the screen's safe
// area (the screen above the banner strip, inside a notch's margins), centred on the camera.
// The default 5 frames 10 units high: with the camera at y 7 that is y 2 to 12, room for the
// sheep on the road, the next stop a few units ahead and the choice bubble above the sheep.
// The world is drawn beyond the frame too (under the banner, at the sides), never cut.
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

    // Canvas units per world unit (the safe area's height / (2 * size)).
    float canvasPerUnit() const;
    Vec2 worldToCanvas(Vec2 world) const;
    Vec2 canvasToWorld(Vec2 canvas) const;
    // World units to canvas units.
    Affine2 viewMatrix() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    const SafeArea& frameArea() const;
    float size_ = 5;
    Color background_{0.62f, 0.85f, 0.97f, 1};
};

} // namespace woolly
