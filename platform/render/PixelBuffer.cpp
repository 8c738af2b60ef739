/*
 * Sets up zeroed pixels with an optional border round them; repeatEdges must run after the last
 * write to the edge pixels, as it copies what they hold then.
 */
#include "platform/render/PixelBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace woolly {

namespace {
std::atomic<std::uint64_t> nextId{1};
}

PixelBuffer::PixelBuffer(int width, int height, Alpha alpha, int border)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), border_(std::max(border, 0)),
      alpha_(alpha), id_(nextId++),
      origin_(static_cast<std::size_t>(border_) * (width_ + 2 * border_) + border_),
      pixels_(static_cast<std::size_t>(width_ + 2 * border_) * (height_ + 2 * border_), 0) {}

void PixelBuffer::repeatEdges() {
    if (border_ < 1 || width_ <= 0 || height_ <= 0) return;
    for (int y = 0; y < height_; ++y) {
        std::memcpy(pixel(-1, y), pixel(0, y), 4);
        std::memcpy(pixel(width_, y), pixel(width_ - 1, y), 4);
    }
    // The side texels are filled by now, so copying whole rows from x = -1 also sets the four
    // corners.
    std::memcpy(pixel(-1, -1), pixel(-1, 0), static_cast<std::size_t>(width_ + 2) * 4);
    std::memcpy(pixel(-1, height_), pixel(-1, height_ - 1), static_cast<std::size_t>(width_ + 2) * 4);
}

} // namespace woolly
