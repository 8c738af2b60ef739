#pragma once

#include "platform/core/Math.h"
#include "platform/render/CoverageMask.h"
#include "platform/render/PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace woolly {

struct GradientStop {
    float at = 0; // 0..1 along the gradient
    Color color;
};

// How a shape is filled or stroked: one colour, or a gradient. A gradient is evaluated at a
// point of the sprite (viewBox units) mapped by `toGradient` into the gradient's own space.
struct Paint {
    enum class Kind { None, Solid, Linear, Radial };
    Kind kind = Kind::None;
    Color color;
    Vec2 from, to;    // linear: the gradient runs from `from` (stop 0) to `to` (stop 1)
    float radius = 1; // radial: centred on `from`, stop 1 at `radius`
    std::vector<GradientStop> stops;
    Affine2 toGradient;

    bool visible() const { return kind != Kind::None; }
    Color at(Vec2 p) const;
};

// One piece of a path: a straight line or a cubic curve to `end`.
struct PathSegment {
    bool curve = false;
    Vec2 c1, c2, end;
};

struct Subpath {
    Vec2 start;
    std::vector<PathSegment> segments;
    bool closed = false;
};

// One shape of a sprite in its own coordinates, placed into the sprite's box (viewBox units,
// y down) by `transform`. The shapes between a LayerBegin and its LayerEnd are drawn on their
// own, then laid over what is below at the begin's `fillOpacity` (a half-clear group).
struct SpriteShape {
    enum class Type { Circle, Ellipse, Rect, Path, LayerBegin, LayerEnd };
    using Cap = CoverageMask::Cap;
    using Join = CoverageMask::Join;
    Type type = Type::Circle;
    Vec2 center;                   // circle, ellipse, rect
    Vec2 radii{1, 1};              // circle (x only), ellipse
    Vec2 size{1, 1};               // rect
    Vec2 corner;                   // rect: corner radii
    std::vector<Subpath> subpaths; // path
    Affine2 transform;
    Paint fill;
    Paint stroke;
    float strokeWidth = 0;
    float fillOpacity = 1;
    float strokeOpacity = 1;
    bool evenOdd = false;
    Cap cap = Cap::Round;
    Join join = Join::Round;
    float miterLimit = 4;

    struct Contour {
        std::vector<Vec2> points;
        bool closed = true;
    };
    // The outlines in sprite units, curves cut into pieces short enough for a raster of
    // `pixelsPerUnit`.
    std::vector<Contour> contours(float pixelsPerUnit) const;
};

// A named piece of vector art: shapes in a box of `size` units, a pivot (0..1 in the box,
// measured from the bottom left, y up) that sits at the owning object's position, and a
// raster density. One sprite unit is one world
// unit at scale 1; on a canvas the sprite's native size is size * pixelsPerUnit canvas units.
// Its rasters are kept by SpriteRasters, under the one memory cap for all of them.
class Sprite {
  public:
    Sprite();
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    std::string name;
    Vec2 origin; // the top left corner of the box (the viewBox's x and y)
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    // Nine-slice borders in sprite units (left, bottom, right, top): a stretched UI image keeps
    // its corners. All zero: the image stretches whole.
    float border[4] = {0, 0, 0, 0};
    std::vector<SpriteShape> shapes;

    bool sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
    // Native size on a canvas.
    Vec2 nativeSize() const { return {size.x * pixelsPerUnit, size.y * pixelsPerUnit}; }
    // The raster at pixelsPerUnit (made on first use, kept while the cap allows).
    Texture texture() const;
    // A raster for drawing at about `density` screen pixels per sprite unit: the nearest of
    // a ladder of densities (pixelsPerUnit times powers of the square root of two) at or above
    // it, so the art stays crisp when shown larger or smaller than its native size. None is
    // wider or taller than longestRaster() pixels.
    Texture textureFor(float density) const;
    // 2048 pixels, more on a screen larger than 1920 x 1080 (as much more as it is wider).
    static float longestRaster() { return longestRaster_; }
    static void setLongestRaster(float pixels) { longestRaster_ = pixels; }
    // The rung of the ladder textureFor(density) draws from (0: pixelsPerUnit).
    int rungFor(float density) const;
    // A raster at any density, made now (tests, galleries): premultiplied, with a border of one
    // texel repeating the edge.
    std::shared_ptr<PixelBuffer> rasterize(float pixelsPerUnit) const;
    // Tells this sprite apart from every other one made in this run.
    std::uint64_t serial() const { return serial_; }

  private:
    std::uint64_t serial_;
    static inline float longestRaster_ = 2048;
};

} // namespace woolly
