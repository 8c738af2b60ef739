#pragma once

#include "platform/core/Math.h"

namespace woolly {

// The part of the 1920 x 1080 canvas the game's own picture may use: the screen less the strip
// kept for the bottom banner and the side margins of a phone's notch in landscape. The world
// camera frames the level inside it (so nothing of the level stands on the banner) and screen
// canvases lay out inside it; the world is still drawn over the whole screen, so the ground
// goes on under the banner when no banner is shown.
class SafeArea {
  public:
    SafeArea() = default;
    // Insets in canvas units. Each is at least 0, and together they leave at least half of the
    // screen across and up (a bad value from a device never leaves nothing to draw in).
    SafeArea(float left, float right, float bottom, float top);

    float left() const { return left_; }
    float right() const { return right_; }
    float bottom() const { return bottom_; }
    float top() const { return top_; }

    float width() const;
    float height() const;
    // The centre of the safe rectangle, in canvas units (origin bottom left).
    Vec2 centre() const;
    bool contains(Vec2 canvasPoint) const;

    bool operator==(const SafeArea&) const = default;

  private:
    float left_ = 0, right_ = 0, bottom_ = 0, top_ = 0;
};

} // namespace woolly
