#include "platform/web/WebCanvas.h"

#include <algorithm>
#include <emscripten.h>

namespace woolly {

namespace {

// clang-format off
EM_JS(int, webCanvasWidth, (), { return Module.canvas ? Module.canvas.width : 0; });
// clang-format on
// clang-format off
EM_JS(int, webCanvasHeight, (), { return Module.canvas ? Module.canvas.height : 0; });
// clang-format on

// clang-format off
EM_JS(void, webCanvasShow, (const std::uint8_t* pixels, int width, int height, const int* rects, int count), {
    const canvas = Module.canvas;
    if (!Module.canvasContext) Module.canvasContext = canvas.getContext("2d", {alpha : false});
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    const image = new ImageData(bytes, width, height);
    for (let i = 0; i < count; i++) {
        const r = (rects >> 2) + i * 4;
        Module.canvasContext.putImageData(image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2] - HEAP32[r], HEAP32[r + 3] - HEAP32[r + 1]);
    }
    if (Module.onFrameShown) Module.onFrameShown();
});
// clang-format on

} // namespace

// No helper threads in the page: the rasterizer draws every band itself.
WebCanvas::WebCanvas() : rasterizer_(1) {}

void WebCanvas::present(const DrawList& list, Color clear) {
    const int width = std::clamp(webCanvasWidth(), 0, 1920);
    const int height = std::clamp(webCanvasHeight(), 0, 1080);
    if (width <= 0 || height <= 0) return;
    width_ = width, height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Only the tiles drawn differently from the frame before are drawn and handed over; the
    // canvas keeps the rest (a new size clears it, and draws everything).
    const auto& changed = rasterizer_.drawChanges(list, clear, pixels_.data(), width, height, width * 4);
    if (changed.empty()) return;
    static_assert(sizeof(FrameRasterizer::PixelRect) == 4 * sizeof(int));
    webCanvasShow(pixels_.data(), width, height, reinterpret_cast<const int*>(changed.data()),
                  static_cast<int>(changed.size()));
    ++shown_;
}

bool WebCanvas::resized() const {
    return webCanvasWidth() != width_ || webCanvasHeight() != height_;
}

} // namespace woolly
