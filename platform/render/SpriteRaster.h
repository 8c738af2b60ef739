#pragma once

#include "platform/render/PixelBuffer.h"
#include "platform/render/Sprite.h"

#include <memory>
#include <vector>

namespace woolly {

// The art of one sprite at one density being made, a band of rows at a time: the outlines are
// cut once, then each band is drawn on its own (bands may be drawn on several threads at
// once, each band once), then finish() hands over the image. The image is premultiplied with a
// border of one texel repeating the edge (PixelBuffer), the only copy the drawers need.
//
// Shapes are laid one over the other in floating point for one band at a time, so the memory
// this takes beside the image is a few rows' worth, whatever the sprite's size. Each shape
// touches only the pixels its outline reaches.
class SpriteRaster {
  public:
    static constexpr int kBandRows = 16;

    SpriteRaster(const Sprite& sprite, float density);
    int width() const { return width_; }
    int height() const { return height_; }
    int bands() const { return (height_ + kBandRows - 1) / kBandRows; }
    void drawBand(int band);
    std::shared_ptr<PixelBuffer> finish();
    // Lets go of this thread's working memory (kept from band to band while a raster is made).
    static void releaseScratch();

  private:
    struct Outline {
        const SpriteShape* shape = nullptr;
        std::vector<SpriteShape::Contour> contours; // in pixels
        bool filled = false;
        bool stroked = false;
        float strokeWidth = 0; // pixels
        int y0 = 0, y1 = 0;    // rows it may reach
    };

    const Sprite& sprite_;
    int width_;
    int height_;
    float sx_;
    float sy_;
    std::vector<Outline> outlines_; // one a shape, in order (layer marks included)
    std::shared_ptr<PixelBuffer> image_;
};

} // namespace woolly
