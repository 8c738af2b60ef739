#pragma once

#include "platform/core/Math.h"

#include <vector>

namespace woolly {

// How much of each pixel a shape covers (0..1), for antialiased vector art. Polygons are
// filled with exact area coverage (signed area accumulated along each row; overlapping
// parts of one polygon count once); strokes use the distance from each pixel centre to the
// line. Coordinates are in pixels, x to the right, y down, the pixel (0, 0) spanning
// [0, 1) x [0, 1).
//
// A mask may keep only a band of the image's rows (`setBand`): shapes are given in the whole
// image's coordinates and each pixel of the band comes out exactly as it would in a mask of
// the whole image. Work and clearing are limited to the pixels a shape reached.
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

    // Another image size (no rows kept until setBand).
    void setSize(int width, int height);
    // Keeps only the rows [firstRow, firstRow + rows) from now on, and clears.
    void setBand(int firstRow, int rows);
    int bandStart() const { return band0_; }
    int bandEnd() const { return band1_; }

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

    // The pixels that may be covered (everything outside is 0), within the band; empty when
    // x0 >= x1 or y0 >= y1.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    Box covered() const;
    // One row of the band, covered() columns valid (after covered()).
    const float* row(int y) const { return coverage_.data() + static_cast<std::size_t>(y - band0_) * width_; }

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
    void markCovered(int x0, int x1, int y) const;

    int width_;
    int height_;
    int band0_ = 0; // the rows kept: [band0_, band1_)
    int band1_ = 0;
    int stride_; // accumulation row length: width + 2
    mutable std::vector<float> accumulation_;
    mutable std::vector<float> coverage_;
    mutable bool dirty_ = false;
    bool evenOdd_ = false;
    // Columns of the accumulation written since it was last resolved, rows of the band.
    mutable Box pending_;
    // Pixels of the coverage that may be above 0.
    mutable Box covered_;
};

} // namespace woolly
