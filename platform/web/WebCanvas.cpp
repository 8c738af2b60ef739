/*
 * Draws each frame into memory and copies it to the page's canvas, at the size the canvas has at
 * that moment. present records the size it drew, and resized compares that with the canvas as it
 * is now, so a caller can tell when to draw again.
 */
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
EM_JS(void, webCanvasShow, (const std::uint8_t* pixels, int width, int height), {
    const canvas = Module.canvas;
    if (!Module.canvasContext) Module.canvasContext = canvas.getContext("2d", {alpha : false});
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.canvasContext.putImageData(new ImageData(bytes, width, height), 0, 0);
    if (Module.onFrameShown) Module.onFrameShown();
});
// clang-format on

} // namespace

// No helper threads in the page: the rasterizer draws every band itself.
WebCanvas::WebCanvas() : rasterizer_(1) {}

void WebCanvas::present(const DrawList& list, Color clear) {
    const int width = std::clamp(webCanvasWidth(), 0, 1920);
    const int height = std::clamp(webCanvasHeight(), 0, 1080);
    // A missing or empty canvas shows nothing and leaves the recorded size and the frame count
    // alone.
    if (width <= 0 || height <= 0) return;
    width_ = width, height_ = height;
    // Four bytes per pixel, rows without padding: 1920 x 1080 takes 8,294,400 bytes.
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    rasterizer_.draw(list, clear, pixels_.data(), width, height, width * 4);
    webCanvasShow(pixels_.data(), width, height);
    ++shown_;
}

bool WebCanvas::resized() const {
    return webCanvasWidth() != width_ || webCanvasHeight() != height_;
}

} // namespace woolly
