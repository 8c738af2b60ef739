#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace woolly {

// An RGBA image in memory, 8 bits a channel, rows from the top. Each buffer has an id of its
// own so that a drawing back end can keep one texture per buffer. Sprites, text and particle
// art are all drawn from these.
//
// Text and particle art keep straight alpha. Sprite rasters are premultiplied (colour times
// alpha) and carry a border of one texel all round that repeats the edge, so that the frame
// drawer samples them as they are, with no copy of its own.
class PixelBuffer {
  public:
    enum class Alpha : std::uint8_t { Straight, Premultiplied };

    PixelBuffer(int width, int height, Alpha alpha = Alpha::Straight, int border = 0);
    static std::shared_ptr<PixelBuffer> make(int width, int height, Alpha alpha = Alpha::Straight,
                                             int border = 0) {
        return std::make_shared<PixelBuffer>(width, height, alpha, border);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }
    Alpha alpha() const { return alpha_; }
    bool premultiplied() const { return alpha_ == Alpha::Premultiplied; }
    int border() const { return border_; }
    // The first pixel of the image (inside the border); rows are pitch() bytes apart.
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(pixels_.data() + origin_); }
    const std::uint8_t* data() const {
        return reinterpret_cast<const std::uint8_t*>(pixels_.data() + origin_);
    }
    // The same pixels as 32-bit words (R in the lowest byte on this machine).
    const std::uint32_t* words() const { return pixels_.data() + origin_; }
    // Any pixel of the image, or of its border (x and y from -border()).
    std::uint8_t* pixel(int x, int y) { return data() + static_cast<std::ptrdiff_t>(y) * pitch() + x * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return data() + static_cast<std::ptrdiff_t>(y) * pitch() + x * 4;
    }
    int pitch() const { return (width_ + 2 * border_) * 4; }
    // Memory held, border included.
    std::size_t bytes() const { return pixels_.size() * 4; }
    // Copies the outermost pixels of the image over the border (one texel wide).
    void repeatEdges();

  private:
    int width_;
    int height_;
    int border_;
    Alpha alpha_;
    std::uint64_t id_;
    std::size_t origin_; // in pixels
    std::vector<std::uint32_t> pixels_;
};

using Texture = std::shared_ptr<const PixelBuffer>;

} // namespace woolly
