#include "platform/render/PixelBuffer.h"

#include <atomic>

namespace woolly {

namespace {
std::atomic<std::uint64_t> nextId{1};
}

PixelBuffer::PixelBuffer(int width, int height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), id_(nextId++),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

} // namespace woolly
