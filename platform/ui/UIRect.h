#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace woolly {

class ComponentRegistry;
class GameObject;

// The place and size of a UI object inside its parent's rectangle, in canvas units.
// The anchors (0..1 of the parent's rectangle; min = max for a fixed size) give the reference
// point and the stretch; `sizeDelta` is the size beyond the anchors' span (the size itself when
// the anchors meet); `pivot` (0..1 of the object's own rectangle) is the point that sits at
// `anchoredPosition` from the anchors' reference point and about which it scales and turns.
//
// The object's local position is the truth for where it is: setAnchoredPosition moves the
// object, and moving the object by its transform (position, localPosition) changes what
// anchoredPosition() reads. Changing a rectangle's size or anchors keeps its children's
// anchored positions.
class UIRect : public Component {
  public:
    static void bind(ComponentRegistry& registry);
    static UIRect* of(const GameObject& object);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;

    void setAnchoredPosition(Vec2 position);
    void setSizeDelta(Vec2 sizeDelta);
    void setAnchors(Vec2 anchorMin, Vec2 anchorMax);
    void setPivot(Vec2 pivot);

    // The rectangle's size, and its lower-left corner in the object's own space.
    Vec2 size() const;
    Vec2 rectMin() const { return {-pivot_.x * size().x, -pivot_.y * size().y}; }

    // The size, pivot and lower-left corner of the rectangle an object's children lay
    // themselves out in: its UIRect, a screen canvas (1920 x 1080), else a point.
    static Vec2 sizeOf(const GameObject& object);
    static Vec2 pivotOf(const GameObject& object);

  protected:
    void onCreate() override;

  private:
    // The point of the parent (in its local space) where anchoredPosition is zero.
    Vec2 anchorReference() const;
    void apply(Vec2 anchored);
    template <class Change> void resize(Change change);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchoredPosition_{};
    // The local position this rectangle last put its object at; when the object is found
    // elsewhere, its transform was moved directly.
    mutable Vec2 placedAt_{};
    mutable bool placed_ = false;
};

} // namespace woolly
