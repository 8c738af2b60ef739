/*
 * Samples paints, cuts shape outlines into polygons and picks the density at which a sprite is
 * rasterized. Curves are split by their size in pixels, so the same shape gets more points in a
 * denser raster. The texture calls turn a density into a rung, a step of the square root of two,
 * and ask SpriteRasters for that rung, while rasterize draws at exactly the density given and asks
 * it for nothing. Each sprite takes a serial when made and has SpriteRasters forget it when
 * destroyed.
 */
#include "platform/render/Sprite.h"

#include "platform/render/SpriteRaster.h"
#include "platform/render/SpriteRasters.h"

#include <algorithm>
#include <atomic>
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
    // The test is negated so that NaN, which fails every comparison, also leaves here: casting it
    // or an oversized float to int is undefined.
    if (!(wanted < static_cast<float>(high))) return high;
    return std::max(low, static_cast<int>(std::ceil(wanted)));
}

// Enough pieces that a curve of this radius (in pixels) stays within a tenth of a pixel.
int piecesFor(float radiusPixels, float sweepRadians) {
    const float r = std::max(radiusPixels, 0.5f);
    // A chord over this angle strays r * (1 - cos(step / 2)) from its arc; solving that for 0.1
    // gives the step. A full circle of radius 100 steps by about 0.0894 radians, so it gets 71
    // pieces.
    const float step = 2.0f * std::acos(std::max(0.0f, 1.0f - 0.1f / r));
    return pieceCount(sweepRadians / std::max(step, 0.01f), 4, 512);
}

// Pieces for a cubic curve so that it stays within a tenth of a pixel (control points in pixels).
int piecesForCurve(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) {
    const Vec2 d1 = p0 - p1 * 2 + p2, d2 = p1 - p2 * 2 + p3;
    const float m = std::sqrt(std::max(d1.sqrMagnitude(), d2.sqrMagnitude()));
    // With n pieces a cubic strays at most 0.75 * m / n^2 from its chords, m being the larger
    // second difference of its control points. For m = 10 that is sqrt(75) = 8.66, so 9 pieces.
    return pieceCount(std::sqrt(0.75f * m / 0.1f), 1, 256);
}

float scaleOf(const Affine2& m) {
    // The square root of the area factor: scaling by 2 across and 8 up counts as 4, and a
    // mirroring transform still gives a positive scale.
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
    // Takes the first stop at or past t, so the stops must be in ascending order. With stops at
    // 0.2 and 0.6, t = 0.3 mixes a quarter of the way.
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
        // The polygon's area falls short of the ellipse's by sin(step) / step, and k squared
        // undoes that. piecesFor gives at least 4 pieces, so step is at most a quarter turn and
        // the sine stays above zero.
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
                // Both ends of each quarter are included, so the straight sides appear by
                // themselves between the last point of one corner and the first of the next.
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
                    // Only the points strictly between the ends are computed; the exact end is
                    // added below for lines and curves alike. A curve of one piece thus becomes a
                    // straight line.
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
    // The transform comes last because the points above are in the shape's own coordinates; its
    // scale already counted in `density`.
    for (auto& c : out)
        for (auto& p : c.points)
            p = transform.apply(p);
    return out;
}

std::shared_ptr<PixelBuffer> Sprite::rasterize(float density) const {
    SpriteRaster raster(*this, density);
    for (int band = 0; band < raster.bands(); ++band)
        raster.drawBand(band);
    return raster.finish();
}

Sprite::Sprite() {
    static std::atomic<std::uint64_t> next{1};
    serial_ = next++;
}

Sprite::~Sprite() {
    SpriteRasters::instance().forget(*this);
}

int Sprite::rungFor(float density) const {
    if (!(density > 0) || pixelsPerUnit <= 0) return 0;
    // Two rungs double the density. At 100 pixels per unit a density of 150 gives 2 * log2(1.5) -
    // 0.05 = 1.12, so rung 2, or 200. The 0.05 lets a density up to about 1.7% above a rung still
    // use it.
    int rung = static_cast<int>(std::ceil(2.0f * std::log2(density / pixelsPerUnit) - 0.05f));
    const float longest = std::max(size.x, size.y);
    // Steps down until the longer side fits, but not below rung 0. With 10 units at 100 pixels
    // each and a limit of 2048, rung 3 (2828 pixels) drops to rung 2 (2000).
    while (rung > 0 &&
           longest * pixelsPerUnit * std::pow(2.0f, static_cast<float>(rung) / 2) > longestRaster_)
        --rung;
    return std::clamp(rung, -8, 8);
}

Texture Sprite::textureFor(float density) const {
    return SpriteRasters::instance().get(*this, rungFor(density));
}

Texture Sprite::texture() const {
    return SpriteRasters::instance().get(*this, 0);
}

} // namespace woolly
