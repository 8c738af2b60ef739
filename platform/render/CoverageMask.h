#pragma once

#include "platform/core/Math.h"

#include <vector>

namespace woolly {

// How much of each pixel a shape covers (0..1), for antialiased vector art. Polygons are
// filled with exact area coverage (signed area accumulated along each row; overlapping
// parts of one polygon count once); strokes use the distance from each pixel centre to the
// line. Coordinates are in pixels, x to the right, y down, the pixel (0, 0) spanning
// [0, 1) x [0, 1).
class CoverageMask {
  public:
    // How the open ends of a line look: a half disc, cut square at the end point, or cut
    // square half a width beyond it.
    enum class Cap { Round, Butt, Square };
    // How two pieces of a line meet: rounded, cut straight across the outer corner, or
    // pointed (cut like a bevel where the point would be longer than `miterLimit` times the
    // line's width).
    enum class Join { Round, Bevel, Miter };

    CoverageMask(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    void clear();
    // A closed polygon (the last point joins the first). Polygons filled before the next
    // read add up: where their windings cancel (a hole drawn the other way round) nothing is
    // covered; with the even-odd rule every second crossing leaves the shape.
    void fillPolygon(const std::vector<Vec2>& points);
    void setEvenOdd(bool evenOdd) { evenOdd_ = evenOdd; }
    // A line of `lineWidth` pixels along the points, with the given ends and joins.
    void strokePolyline(const std::vector<Vec2>& points, bool closed, float lineWidth, Cap cap = Cap::Round,
                        Join join = Join::Round, float miterLimit = 4);

    float at(int x, int y) const;

  private:
    void addEdge(Vec2 a, Vec2 b);
    // Round joins: each pixel covered by its distance to the nearest piece.
    void strokeByDistance(const std::vector<Vec2>& points, bool closed, float lineWidth, Cap cap);
    // Other joins: the line as polygons (a rectangle a piece, a wedge a join, the ends) filled
    // together, so that where they meet nothing shows.
    void strokeAsPolygons(const std::vector<Vec2>& points, bool closed, float lineWidth, Cap cap, Join join,
                          float miterLimit);
    // A polygon turned counter-clockwise first, so that overlapping pieces add up.
    void fillPositive(std::vector<Vec2> points);
    void resolve() const;

    int width_;
    int height_;
    int stride_; // accumulation row length: width + 2
    mutable std::vector<float> accumulation_;
    mutable std::vector<float> coverage_;
    mutable bool dirty_ = false;
    bool evenOdd_ = false;
};

} // namespace woolly
