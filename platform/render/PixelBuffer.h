#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace woolly {

// An RGBA image in memory, 8 bits a channel, straight (not premultiplied) alpha, rows from the
// top. Each buffer has an id of its own so that a drawing back end can keep one texture per
// buffer. Sprites, text and particle art are all drawn from these.
class PixelBuffer {
  public:
    PixelBuffer(int width, int height);
    static std::shared_ptr<PixelBuffer> make(int width, int height) {
        return std::make_shared<PixelBuffer>(width, height);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }
    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* pixel(int x, int y) {
        return pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    }
    const std::uint8_t* pixel(int x, int y) const {
        return pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    }
    int pitch() const { return width_ * 4; }

  private:
    int width_;
    int height_;
    std::uint64_t id_;
    std::vector<std::uint8_t> pixels_;
};

using Texture = std::shared_ptr<const PixelBuffer>;

} // namespace woolly
