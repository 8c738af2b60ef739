#pragma once

#include "platform/core/Math.h"

namespace woolly {

// A drag of a finger over a scroll view, in canvas units.
struct DragEvent {
    Vec2 position;      // where the finger is now
    Vec2 delta;         // how far it moved since the last event
    Vec2 pressPosition; // where it went down
};

// Components on a scroll view's object that want to follow its drags (a paged scroller
// snapping to pages) implement this; the scroll view calls them after moving its content.
class DragListener {
  public:
    virtual ~DragListener() = default;
    virtual void onDragBegin(const DragEvent&) {}
    virtual void onDrag(const DragEvent&) {}
    virtual void onDragEnd(const DragEvent&) {}
};

} // namespace woolly
