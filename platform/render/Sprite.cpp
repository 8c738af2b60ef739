#include "platform/render/Sprite.h"

#include "platform/render/CoverageMask.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {

constexpr float kPi = 3.14159265358979f;

Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A count of pieces, `wanted` rounded up and kept within [low, high]; a shape so large that the
// count is beyond any float (or not a number) gets the most.
int pieceCount(float wanted, int low, int high) {
    if (!(wanted < static_cast<float>(high))) return high;
    return std::max(low, static_cast<int>(std::ceil(wanted)));
}

// Enough pieces that a curve of this radius (in pixels) stays within a tenth of a pixel.
int piecesFor(float radiusPixels, float sweepRadians) {
    const float r = std::max(radiusPixels, 0.5f);
    const float step = 2.0f * std::acos(std::max(0.0f, 1.0f - 0.1f / r));
    return pieceCount(sweepRadians / std::max(step, 0.01f), 4, 512);
}

// Pieces for a cubic curve so that it stays within a tenth of a pixel (control points in pixels).
int piecesForCurve(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) {
    const Vec2 d1 = p0 - p1 * 2 + p2, d2 = p1 - p2 * 2 + p3;
    const float m = std::sqrt(std::max(d1.sqrMagnitude(), d2.sqrMagnitude()));
    return pieceCount(std::sqrt(0.75f * m / 0.1f), 1, 256);
}

float scaleOf(const Affine2& m) {
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

} // namespace

Color Paint::at(Vec2 p) const {
    if (kind == Kind::Solid || stops.empty()) return color;
    p = toGradient.apply(p);
    float t = 0;
    if (kind == Kind::Linear) {
        const Vec2 d = to - from;
        const float len2 = d.sqrMagnitude();
        t = len2 > 0 ? ((p.x - from.x) * d.x + (p.y - from.y) * d.y) / len2 : 0.0f;
    } else {
        t = radius > 0 ? std::sqrt((p - from).sqrMagnitude()) / radius : 0.0f;
    }
    if (t <= stops.front().at) return stops.front().color;
    if (t >= stops.back().at) return stops.back().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const float span = stops[i].at - stops[i - 1].at;
            return lerp(stops[i - 1].color, stops[i].color, span > 0 ? (t - stops[i - 1].at) / span : 1.0f);
        }
    }
    return stops.back().color;
}

std::vector<SpriteShape::Contour> SpriteShape::contours(float pixelsPerUnit) const {
    std::vector<Contour> out;
    const float density = pixelsPerUnit * scaleOf(transform);
    switch (type) {
    case Type::Circle:
    case Type::Ellipse: {
        const float rx = radii.x, ry = type == Type::Circle ? radii.x : radii.y;
        const int n = piecesFor(std::max(rx, ry) * density, 2 * kPi);
        // Corners slightly outside the curve, so the polygon has the ellipse's area.
        const float step = 2 * kPi / static_cast<float>(n);
        const float k = std::sqrt(step / std::sin(step));
        auto& c = out.emplace_back();
        c.points.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float a = step * static_cast<float>(i);
            c.points.push_back({center.x + k * rx * std::cos(a), center.y + k * ry * std::sin(a)});
        }
        break;
    }
    case Type::Rect: {
        const float hx = size.x * 0.5f, hy = size.y * 0.5f;
        const float rx = std::clamp(corner.x, 0.0f, hx), ry = std::clamp(corner.y, 0.0f, hy);
        auto& c = out.emplace_back();
        if (rx <= 0 || ry <= 0) {
            c.points = {{center.x - hx, center.y - hy},
                        {center.x + hx, center.y - hy},
                        {center.x + hx, center.y + hy},
                        {center.x - hx, center.y + hy}};
        } else {
            const int n = piecesFor(std::max(rx, ry) * density, kPi / 2);
            const Vec2 corners[4] = {{center.x + hx - rx, center.y - hy + ry},
                                     {center.x + hx - rx, center.y + hy - ry},
                                     {center.x - hx + rx, center.y + hy - ry},
                                     {center.x - hx + rx, center.y - hy + ry}};
            for (int q = 0; q < 4; ++q) {
                const float start = -kPi / 2 + static_cast<float>(q) * kPi / 2;
                for (int i = 0; i <= n; ++i) {
                    const float a = start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(n);
                    c.points.push_back({corners[q].x + rx * std::cos(a), corners[q].y + ry * std::sin(a)});
                }
            }
        }
        break;
    }
    case Type::LayerBegin:
    case Type::LayerEnd:
        break;
    case Type::Path:
        for (const auto& sub : subpaths) {
            auto& c = out.emplace_back();
            c.closed = sub.closed;
            c.points.push_back(sub.start);
            Vec2 at = sub.start;
            for (const auto& seg : sub.segments) {
                if (seg.curve) {
                    const int n =
                        piecesForCurve(at * density, seg.c1 * density, seg.c2 * density, seg.end * density);
                    for (int i = 1; i < n; ++i) {
                        const float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
                        c.points.push_back(at * (u * u * u) + seg.c1 * (3 * u * u * t) +
                                           seg.c2 * (3 * u * t * t) + seg.end * (t * t * t));
                    }
                }
                c.points.push_back(seg.end);
                at = seg.end;
            }
        }
        break;
    }
    for (auto& c : out)
        for (auto& p : c.points)
            p = transform.apply(p);
    return out;
}

std::shared_ptr<PixelBuffer> Sprite::rasterize(float density) const {
    const int w = std::max(1, static_cast<int>(std::ceil(size.x * density - 0.01f)));
    const int h = std::max(1, static_cast<int>(std::ceil(size.y * density - 0.01f)));
    auto image = PixelBuffer::make(w, h);
    const float sx = static_cast<float>(w) / size.x, sy = static_cast<float>(h) / size.y;
    // Premultiplied colour while shapes are laid one over the other.
    std::vector<float> acc(static_cast<std::size_t>(w) * h * 4, 0.0f);
    std::vector<float> lastColour(static_cast<std::size_t>(w) * h * 3, 0.0f);
    CoverageMask mask(w, h);
    auto toPixels = [&](const std::vector<Vec2>& pts) {
        std::vector<Vec2> px;
        px.reserve(pts.size());
        for (auto p : pts)
            px.push_back({(p.x - origin.x) * sx, (p.y - origin.y) * sy});
        return px;
    };
    auto paintOver = [&](const Paint& paint, float opacity) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float cov = mask.at(x, y) * opacity;
                if (cov <= 0) continue;
                const Vec2 local{(static_cast<float>(x) + 0.5f) / sx + origin.x,
                                 (static_cast<float>(y) + 0.5f) / sy + origin.y};
                const Color c = paint.at(local);
                const float a = c.a * cov;
                const std::size_t i = (static_cast<std::size_t>(y) * w + x);
                float* d = acc.data() + i * 4;
                d[0] = c.r * a + d[0] * (1 - a);
                d[1] = c.g * a + d[1] * (1 - a);
                d[2] = c.b * a + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
                lastColour[i * 3] = c.r, lastColour[i * 3 + 1] = c.g, lastColour[i * 3 + 2] = c.b;
            }
        }
    };
    const float density2 = std::max(sx, sy);
    // Layers below the one being drawn, and the opacity each open layer is laid down with.
    std::vector<std::vector<float>> below;
    std::vector<float> layerOpacity;
    auto closeLayer = [&] {
        if (below.empty()) return;
        std::vector<float> layer = std::move(acc);
        acc = std::move(below.back());
        below.pop_back();
        const float o = layerOpacity.back();
        layerOpacity.pop_back();
        for (std::size_t i = 0; i < acc.size(); i += 4) {
            const float a = layer[i + 3] * o;
            for (int k = 0; k < 3; ++k)
                acc[i + k] = layer[i + k] * o + acc[i + k] * (1 - a);
            acc[i + 3] = a + acc[i + 3] * (1 - a);
        }
    };
    for (const auto& shape : shapes) {
        if (shape.type == SpriteShape::Type::LayerBegin) {
            below.push_back(std::move(acc));
            acc.assign(static_cast<std::size_t>(w) * h * 4, 0.0f);
            layerOpacity.push_back(shape.fillOpacity);
            continue;
        }
        if (shape.type == SpriteShape::Type::LayerEnd) {
            closeLayer();
            continue;
        }
        const bool filled = shape.fill.visible() && shape.fillOpacity > 0;
        const bool stroked = shape.stroke.visible() && shape.strokeWidth > 0 && shape.strokeOpacity > 0;
        if (!filled && !stroked) continue;
        auto outlines = shape.contours(density2);
        for (auto& c : outlines)
            c.points = toPixels(c.points);
        if (filled) {
            mask.clear();
            mask.setEvenOdd(shape.evenOdd);
            for (const auto& c : outlines)
                mask.fillPolygon(c.points);
            paintOver(shape.fill, shape.fillOpacity);
        }
        if (stroked) {
            mask.clear();
            const float width = shape.strokeWidth * scaleOf(shape.transform) * density2;
            for (const auto& c : outlines)
                mask.strokePolyline(c.points, c.closed, width, shape.cap, shape.join, shape.miterLimit);
            paintOver(shape.stroke, shape.strokeOpacity);
        }
    }
    while (!below.empty())
        closeLayer();
    // Straight alpha for the texture. Fully clear pixels take the colour of their art so that
    // filtering at the edges does not pull in black.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const float* s = acc.data() + i * 4;
            std::uint8_t* d = image->pixel(x, y);
            const float a = s[3];
            if (a > 1.0f / 512) {
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<std::uint8_t>(std::lround(std::clamp(s[k] / a, 0.0f, 1.0f) * 255));
            } else {
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<std::uint8_t>(
                        std::lround(std::clamp(lastColour[i * 3 + k], 0.0f, 1.0f) * 255));
            }
            d[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    }
    // One ring of colour around the art for the same reason.
    const std::vector<std::uint8_t> before(image->data(),
                                           image->data() + static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* self = before.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            if (self[3] != 0) continue;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                const std::uint8_t* n = before.data() + (static_cast<std::size_t>(ny[k]) * w + nx[k]) * 4;
                if (n[3] == 0) continue;
                std::uint8_t* d = image->pixel(x, y);
                d[0] = n[0], d[1] = n[1], d[2] = n[2];
                break;
            }
        }
    }
    return image;
}

Texture Sprite::textureFor(float density) const {
    if (!(density > 0) || pixelsPerUnit <= 0) return texture();
    int rung = static_cast<int>(std::ceil(2.0f * std::log2(density / pixelsPerUnit) - 0.05f));
    const float longest = std::max(size.x, size.y);
    while (rung > 0 && longest * pixelsPerUnit * std::pow(2.0f, static_cast<float>(rung) / 2) > 2048)
        --rung;
    rung = std::clamp(rung, -8, 8);
    if (rung == 0) return texture();
    std::lock_guard<std::mutex> lock(ladderMutex_);
    auto& slot = ladder_[rung];
    if (!slot) slot = rasterize(pixelsPerUnit * std::pow(2.0f, static_cast<float>(rung) / 2));
    return slot;
}

Texture Sprite::texture() const {
    std::call_once(once_, [this] { texture_ = rasterize(pixelsPerUnit); });
    return texture_;
}

} // namespace woolly
