#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/DragListener.h"

#include <string>

namespace woolly {

class ComponentRegistry;
class UIRect;

// Content that moves with the finger inside a viewport. `content` is a child of the viewport
// (the viewport is this object's rectangle unless `viewport` names another). After the finger
// lets go the content glides on with its velocity, which decays by `decelerationRate` per
// second (0.135: to 13.5 % after one second) while `inertia` is on. `movementType`:
// "elastic" (may be pulled past its edges, then springs back in about `elasticity` seconds),
// "clamped" (never past its edges) or "unrestricted". Velocity is in content units per
// second. Drag begin, each drag move and drag end go to the other components of this object
// that implement DragListener, after the content has moved.
class ScrollView : public Component {
  public:
    static void bind(ComponentRegistry& registry);

    UIRect* content() const;
    void setContent(UIRect* content);
    UIRect* viewport() const;
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }
    bool inertia() const { return inertia_; }
    void setInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(float rate) { decelerationRate_ = rate; }
    void setMovementType(std::string type) { movementType_ = std::move(type); }

    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 velocity) { velocity_ = velocity; }
    bool dragging() const { return dragging_; }

    // From the UI: a finger drag over this view (canvas units).
    void beginDrag(const DragEvent& e);
    void drag(const DragEvent& e);
    void endDrag(const DragEvent& e);
    // Once a frame: the glide and the spring back.
    void update(float dt);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    Vec2 toLocal(Vec2 canvasPoint) const;
    // How far the content at `delta` from where it is would have to move to sit inside the
    // viewport (zero when it does).
    Vec2 offsetFor(Vec2 delta) const;
    Vec2 viewSize() const;
    void place(Vec2 anchored);
    template <class F> void tellListeners(F f);

    Ref<UIRect> content_;
    Ref<UIRect> viewport_;
    bool horizontal_ = true;
    bool vertical_ = false;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float elasticity_ = 0.1f;
    std::string movementType_ = "elastic";

    Vec2 velocity_{};
    bool dragging_ = false;
    Vec2 pointerStart_{};
    Vec2 contentStart_{};
    Vec2 previous_{};
};

} // namespace woolly
