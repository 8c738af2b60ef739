#pragma once

#include "platform/render/FrameRasterizer.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace woolly {

// The page's canvas as the game's screen: each frame is drawn by the game's own rasterizer
// into memory at the canvas's pixel size (which the page sets to the letterboxed 16:9 box on
// screen, at most 1920 x 1080), kept from frame to frame: only the tiles over which something
// is drawn differently are drawn again and handed to the canvas (putImageData of those
// rectangles); a frame where nothing changed hands over nothing.
class WebCanvas : public RenderOutput {
  public:
    WebCanvas();
    void present(const DrawList& list, Color clear) override;
    // Whether the canvas's pixel size differs from that of the last frame shown.
    bool resized() const;
    // Frames handed to the canvas so far (one where nothing changed is not).
    std::int64_t framesShown() const { return shown_; }

  private:
    FrameRasterizer rasterizer_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    std::int64_t shown_ = 0;
};

} // namespace woolly
