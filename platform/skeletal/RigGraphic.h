#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

namespace woolly {

class SkeletalAnimation;

// Draws a skeletal figure that stands inside a UI canvas (the sheep of a pop-up): every
// visible part, in the rig's drawing order, at the part object's transform, tinted by the
// part's colour times this graphic's colour. It sits on the figure's "Skeleton" object, so it
// draws where the UI visits that object (after the figure object's own children), in the
// canvas's space and order, inside any mask. Taps go through it.
class RigGraphic : public Graphic {
  public:
    RigGraphic() { raycastTarget_ = false; }
    void setFigure(Ref<SkeletalAnimation> figure) { figure_ = std::move(figure); }

    void build(const UIDrawContext& ctx) override;

  private:
    Ref<SkeletalAnimation> figure_;
};

} // namespace woolly
