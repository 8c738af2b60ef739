/*
 * Draws a sprite's shapes into a premultiplied image in bands of rows. The constructor fixes the
 * pixel size, brings the outlines into pixels and notes which rows each can reach. drawBand() then
 * lays the shapes in order over a float buffer, with a stack of set-aside buffers for layers, and
 * writes its rows as bytes. Bands share just the outlines and the image, in which each has its own
 * rows; the working memory belongs to the thread. finish() must come after the last band.
 */
#include "platform/render/SpriteRaster.h"

#include "platform/render/CoverageMask.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {

// The root of the area scale, one factor for a stroke under uneven scaling: scale(2, 8) gives
// sqrt(16) = 4. A mirroring transform has a negative determinant, hence the fabs.
float scaleOf(const Affine2& m) {
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

// Working memory of one thread, kept between bands.
struct Scratch {
    CoverageMask mask{0, 0};
    std::vector<float> acc; // premultiplied colour while shapes are laid one over the other
    std::vector<std::vector<float>> below;
    // Runs in step with `below`: one opacity for each buffer set aside.
    std::vector<float> layerOpacity;
};

// lround(clamp(v, 0, 1) * 255), without the library call (for v >= 0, v - its whole part is
// exact, so this rounds halves up just as lround does).
std::uint32_t toByte(float v) {
    const float f = std::clamp(v, 0.0f, 1.0f) * 255;
    const auto whole = static_cast<std::uint32_t>(f);
    return whole + (f - static_cast<float>(whole) >= 0.5f ? 1u : 0u);
}

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

} // namespace

// Keeps references into the sprite, so the sprite must outlive this object and stay unchanged
// meanwhile. The 0.01 keeps float noise from adding a pixel: 100.001 still gives 100. sx_ and sy_
// are then taken from the whole pixel size, so the art fills the image exactly.
SpriteRaster::SpriteRaster(const Sprite& sprite, float density)
    : sprite_(sprite), width_(std::max(1, static_cast<int>(std::ceil(sprite.size.x * density - 0.01f)))),
      height_(std::max(1, static_cast<int>(std::ceil(sprite.size.y * density - 0.01f)))),
      sx_(static_cast<float>(width_) / sprite.size.x), sy_(static_cast<float>(height_) / sprite.size.y),
      image_(PixelBuffer::make(width_, height_, PixelBuffer::Alpha::Premultiplied, 1)) {
    const float density2 = std::max(sx_, sy_);
    outlines_.reserve(sprite.shapes.size());
    for (const auto& shape : sprite.shapes) {
        Outline& o = outlines_.emplace_back();
        o.shape = &shape;
        if (shape.type == SpriteShape::Type::LayerBegin || shape.type == SpriteShape::Type::LayerEnd)
            continue;
        o.filled = shape.fill.visible() && shape.fillOpacity > 0;
        o.stroked = shape.stroke.visible() && shape.strokeWidth > 0 && shape.strokeOpacity > 0;
        if (!o.filled && !o.stroked) continue;
        o.contours = shape.contours(density2);
        // Inverted limits: an outline without points leaves top above bottom and gets an empty row
        // range below.
        float top = 1e30f, bottom = -1e30f;
        for (auto& c : o.contours)
            for (auto& p : c.points) {
                p = {(p.x - sprite.origin.x) * sx_, (p.y - sprite.origin.y) * sy_};
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            }
        o.strokeWidth = shape.strokeWidth * scaleOf(shape.transform) * density2;
        // A stroke reaches beyond its line: half its width, more at pointed joins and cut ends.
        const float reach = o.stroked ? o.strokeWidth * 0.5f * std::max(shape.miterLimit, 1.5f) + 2 : 0;
        if (!(top <= bottom)) {
            o.y0 = o.y1 = 0;
            continue;
        }
        // Clamped while still float, since converting a float beyond int's range is undefined. A
        // fill from 20.3 to 40.7 in a tall image gets rows 19 to 42, so just bands 1 and 2 draw
        // it.
        o.y0 = static_cast<int>(std::clamp(std::floor(top - reach) - 1, -1.0f, static_cast<float>(height_)));
        o.y1 = static_cast<int>(std::clamp(std::ceil(bottom + reach) + 2, 0.0f, static_cast<float>(height_)));
    }
}

void SpriteRaster::drawBand(int band) {
    const int y0 = band * kBandRows, y1 = std::min(height_, y0 + kBandRows);
    if (y0 >= y1) return;
    const int w = width_;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(y1 - y0) * 4;
    Scratch& s = scratch();
    CoverageMask& mask = s.mask;
    mask.setSize(w, height_);
    mask.setBand(y0, y1 - y0);
    s.acc.assign(n, 0.0f);
    s.below.clear();
    s.layerOpacity.clear();
    const Vec2 origin = sprite_.origin;
    const float sx = sx_, sy = sy_;
    auto paintOver = [&](const Paint& paint, float opacity) {
        const CoverageMask::Box box = mask.covered();
        const bool plain = paint.kind == Paint::Kind::Solid || paint.stops.empty();
        for (int y = box.y0; y < box.y1; ++y) {
            const float* cover = mask.row(y);
            float* row = s.acc.data() + static_cast<std::size_t>(y - y0) * w * 4;
            for (int x = box.x0; x < box.x1; ++x) {
                const float cov = cover[x] * opacity;
                if (cov <= 0) continue;
                // The pixel's centre, taken back to sprite units by undoing the constructor's
                // mapping: at 2 pixels a unit and origin 0, pixel 3 is at 1.75.
                const Color c = plain ? paint.color
                                      : paint.at({(static_cast<float>(x) + 0.5f) / sx + origin.x,
                                                  (static_cast<float>(y) + 0.5f) / sy + origin.y});
                const float a = c.a * cov;
                float* d = row + static_cast<std::size_t>(x) * 4;
                // Source-over with a premultiplied target: opaque red at half cover on clear gives
                // 0.5, 0, 0, 0.5.
                d[0] = c.r * a + d[0] * (1 - a);
                d[1] = c.g * a + d[1] * (1 - a);
                d[2] = c.b * a + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
        }
    };
    auto closeLayer = [&] {
        if (s.below.empty()) return;
        std::vector<float> layer = std::move(s.acc);
        s.acc = std::move(s.below.back());
        s.below.pop_back();
        const float o = s.layerOpacity.back();
        s.layerOpacity.pop_back();
        // The layer is premultiplied already, so its opacity scales colour and alpha alike. Opaque
        // red at 0.5 over opaque blue gives 0.5, 0, 0.5, 1.
        for (std::size_t i = 0; i < s.acc.size(); i += 4) {
            const float a = layer[i + 3] * o;
            for (int k = 0; k < 3; ++k)
                s.acc[i + k] = layer[i + k] * o + s.acc[i + k] * (1 - a);
            s.acc[i + 3] = a + s.acc[i + 3] * (1 - a);
        }
    };
    for (const Outline& o : outlines_) {
        const SpriteShape& shape = *o.shape;
        if (shape.type == SpriteShape::Type::LayerBegin) {
            s.below.push_back(std::move(s.acc));
            s.acc.assign(n, 0.0f);
            s.layerOpacity.push_back(shape.fillOpacity);
            continue;
        }
        if (shape.type == SpriteShape::Type::LayerEnd) {
            closeLayer();
            continue;
        }
        // Tested after the layer marks, which every band must follow to keep its stack in step.
        if ((!o.filled && !o.stroked) || o.y1 <= y0 || o.y0 >= y1) continue;
        if (o.filled) {
            mask.clear();
            mask.setEvenOdd(shape.evenOdd);
            // The contours share one mask and are painted once; painted one by one, overlaps would
            // be laid on twice.
            for (const auto& c : o.contours)
                mask.fillPolygon(c.points);
            paintOver(shape.fill, shape.fillOpacity);
        }
        if (o.stroked) {
            mask.clear();
            for (const auto& c : o.contours)
                mask.strokePolyline(c.points, c.closed, o.strokeWidth, shape.cap, shape.join,
                                    shape.miterLimit);
            paintOver(shape.stroke, shape.strokeOpacity);
        }
    }
    while (!s.below.empty())
        closeLayer();
    // Into bytes as straight alpha first, then premultiplied from those bytes, so that the
    // texels are exactly what premultiplying the straight image would give.
    for (int y = y0; y < y1; ++y) {
        const float* src = s.acc.data() + static_cast<std::size_t>(y - y0) * w * 4;
        std::uint8_t* d = image_->pixel(0, y);
        for (int x = 0; x < w; ++x, src += 4, d += 4) {
            const float a = src[3];
            const std::uint32_t alpha = toByte(a);
            // This also keeps a zero alpha out of the division below.
            if (alpha == 0) continue; // stays clear
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t c = toByte(src[k] / a);
                // Adding 127 rounds to the nearest: colour 100 at alpha 128 gives 12927 / 255 =
                // 50.
                d[k] = static_cast<std::uint8_t>((c * alpha + 127) / 255);
            }
            d[3] = static_cast<std::uint8_t>(alpha);
        }
    }
}

void SpriteRaster::releaseScratch() {
    Scratch& s = scratch();
    s.mask = CoverageMask(0, 0);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<float>().swap(s.acc);
    std::vector<std::vector<float>>().swap(s.below);
}

// Moves the image out, so it can be called once.
std::shared_ptr<PixelBuffer> SpriteRaster::finish() {
    image_->repeatEdges();
    return std::move(image_);
}

} // namespace woolly
