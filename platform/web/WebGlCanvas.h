#pragma once

#include "platform/render/AtlasPacker.h"
#include "platform/render/FrameRasterizer.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace woolly {

// The page's canvas drawn by the GPU: the game's rasterizer makes the sprite, text and particle
// rasters (as for every other screen), and WebGL2 places them. Every texture of a frame is kept
// in one atlas texture (premultiplied, a border of one texel repeating the edge, so that
// sampling between texels matches the software drawer's), and the frame's triangles go to the
// GPU in one buffer, drawn in order in as few calls as the clip rectangles allow. A frame
// drawn the same as the one before is not drawn again.
//
// When the context is lost, the frames are drawn by the software drawer onto a plain canvas
// laid over the game's until the browser gives the context back.
class WebGlCanvas : public RenderOutput {
  public:
    // A canvas with WebGL2 on the page's canvas, or none: no WebGL2, or (unless
    // `evenInSoftware`) a WebGL2 that the browser draws in software (no GPU, or one it will
    // not use: a software renderer's name, or the browser's own warning of a major
    // performance caveat), which costs the main thread more than the game's own drawer; the
    // page then draws in software. Once a WebGL context is made the canvas can hold no other.
    static std::unique_ptr<WebGlCanvas> open(bool evenInSoftware = false);
    ~WebGlCanvas() override;

    void present(const DrawList& list, Color clear) override;
    // Whether the canvas's pixel size differs from that of the last frame shown.
    bool resized() const;
    // Frames drawn by the GPU, frames drawn in software while the context was lost.
    std::int64_t framesDrawn() const { return drawn_; }
    std::int64_t framesInSoftware() const { return inSoftware_; }
    // Texels uploaded to the atlas so far, and how many times it was started (once at first,
    // again whenever it was full or the context came back).
    std::int64_t texelsUploaded() const { return uploaded_; }
    int atlasResets() const { return resets_; }

  private:
    explicit WebGlCanvas(int atlasSize);
    struct Segment {
        int first = 0, count = 0;
        int clip[4] = {-1, 0, 0, 0}; // x, y (from the bottom), width, height; x < 0: none
    };
    struct Place {
        float u0, v0, du, dv; // the image inside its border, in atlas units
    };
    const Place* placeOf(const PixelBuffer& texture);
    // The atlas empty again, with its white block.
    void restart();
    // Draws what is gathered (clearing first when it is the frame's first part).
    void flush();
    // Adds the six indices from `k` of `c` as one rectangle on whole pixels when they make an
    // upright one; false when they do not.
    bool snappedRectangle(const DrawCommand& c, std::size_t k, float sx, float sy,
                          const std::function<void(Vec2, Vec2, const Color&)>& emit);
    void presentInSoftware(const DrawList& list, Color clear, int width, int height);

    AtlasPacker packer_;
    std::unordered_map<std::uint64_t, Place> places_;
    Place white_{};
    std::vector<float> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Segment> segments_;
    std::vector<std::uint32_t> staging_;
    std::uint64_t lastHash_ = 0;
    Color frameClear_;
    bool pendingClear_ = false;
    int width_ = 0, height_ = 0;
    std::int64_t drawn_ = 0, inSoftware_ = 0, uploaded_ = 0;
    int resets_ = 0;
    // The fallback while the context is lost.
    std::unique_ptr<FrameRasterizer> software_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace woolly
