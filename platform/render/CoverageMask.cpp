#include "platform/render/CoverageMask.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {
// A whole float as an index within [lo, hi]; one beyond either end (or not a number) is the end.
int indexWithin(float v, int lo, int hi) {
    if (!(v > static_cast<float>(lo))) return lo;
    if (!(v < static_cast<float>(hi))) return hi;
    return static_cast<int>(v);
}
} // namespace

namespace {

// Ranges are half-open. An empty box is replaced, not joined, or its zeros would stretch the
// result to the corner at 0, 0.
void grow(CoverageMask::Box& b, int x0, int x1, int y0, int y1) {
    if (x0 >= x1 || y0 >= y1) return;
    if (b.x0 >= b.x1 || b.y0 >= b.y1) {
        b = {x0, y0, x1, y1};
        return;
    }
    b.x0 = std::min(b.x0, x0), b.x1 = std::max(b.x1, x1);
    b.y0 = std::min(b.y0, y0), b.y1 = std::max(b.y1, y1);
}

} // namespace

// The two spare columns of `stride_` take what an edge pressed to the right border writes: at
// width 10 that is columns 10 and 11. `stride_` is computed from `width_`, so `width_` must be
// declared before it.
CoverageMask::CoverageMask(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_(width_ + 2) {
    setBand(0, height_);
}

// Leaves an empty band: until setBand allots rows, edges and strokes write nothing and at answers
// 0.
void CoverageMask::setSize(int width, int height) {
    width_ = std::max(width, 0), height_ = std::max(height, 0), stride_ = width_ + 2;
    band0_ = band1_ = 0;
    pending_ = covered_ = {};
    dirty_ = false;
}

// Clips the band to the mask: 10 rows from row -5 become rows 0 to 4. Callers go on using mask
// rows; `y - band0_` turns them into buffer rows. Both buffers start zeroed.
void CoverageMask::setBand(int firstRow, int rows) {
    band0_ = std::clamp(firstRow, 0, height_);
    band1_ = std::clamp(firstRow + std::max(rows, 0), band0_, height_);
    const std::size_t n = static_cast<std::size_t>(band1_ - band0_);
    accumulation_.assign(static_cast<std::size_t>(stride_) * n, 0.0f);
    coverage_.assign(static_cast<std::size_t>(width_) * n, 0.0f);
    pending_ = covered_ = {};
    dirty_ = false;
}

// Zeroes only the two boxes, so the cost follows what was drawn, not the mask's size. Code that
// writes to a buffer must therefore grow the matching box, or old values survive.
void CoverageMask::clear() {
    for (int y = pending_.y0; y < pending_.y1; ++y) {
        float* row = accumulation_.data() + static_cast<std::size_t>(y - band0_) * stride_;
        std::fill(row + pending_.x0, row + pending_.x1, 0.0f);
    }
    for (int y = covered_.y0; y < covered_.y1; ++y) {
        float* row = coverage_.data() + static_cast<std::size_t>(y - band0_) * width_;
        std::fill(row + covered_.x0, row + covered_.x1, 0.0f);
    }
    pending_ = covered_ = {};
    dirty_ = false;
}

void CoverageMask::markCovered(int x0, int x1, int y) const {
    grow(covered_, x0, x1, y, y + 1);
}

CoverageMask::Box CoverageMask::covered() const {
    resolve();
    return covered_;
}

// Closes the outline from the last point to the first. Coverage is not computed yet, so polygons
// added before the next resolve combine their windings.
void CoverageMask::fillPolygon(const std::vector<Vec2>& points) {
    if (points.size() < 3) return;
    for (std::size_t i = 0; i < points.size(); ++i)
        addEdge(points[i], points[(i + 1) % points.size()]);
    dirty_ = true;
}

// Each edge adds, row by row, the signed area it sweeps to its right; summing a row from the
// left then gives the covered share of each pixel. Coordinates far beyond the mask (a broken
// file's, or ones that overflowed to infinity) never reach an index: rows and columns are
// brought into the mask while still floats, and a column that is not a number counts as the
// left edge.
void CoverageMask::addEdge(Vec2 a, Vec2 b) {
    if (a.y == b.y || std::isnan(a.y) || std::isnan(b.y) || height_ == 0) return;
    float dir = 1;
    // Edges are walked towards larger y. `dir` keeps the original direction, and its sign lets the
    // right side of a shape cancel what the left side added.
    if (a.y > b.y) {
        std::swap(a, b);
        dir = -1;
    }
    const float dxdy = (b.x - a.x) / (b.y - a.y);
    float x = a.x;
    // Moves x to where the edge meets row 0: from (0, -2) with a slope of 0.5, x starts at 1.
    if (a.y < 0) x -= a.y * dxdy;
    const float rows = static_cast<float>(band1_);
    const int yStart = static_cast<int>(std::floor(std::clamp(a.y, 0.0f, rows)));
    const int yEnd = static_cast<int>(std::ceil(std::clamp(b.y, 0.0f, rows)));
    if (yEnd <= band0_) return;
    const float maxX = static_cast<float>(width_);
    // An edge left of the mask is pressed onto column 0 and keeps its full height there, so a
    // shape that begins outside still fills the row.
    const auto column = [maxX](float v) { return v > 0 ? std::min(v, maxX) : 0.0f; };
    int rowsLo = band1_, rowsHi = band0_, colsLo = stride_, colsHi = 0;
    // Rows above the band are walked too, so that x steps exactly as it would from the top.
    for (int y = yStart; y < yEnd; ++y) {
        // The height of the edge within row y: an edge from y 2.25 to 5 gives 0.75, 1 and 1.
        const float dy = std::min(static_cast<float>(y + 1), b.y) - std::max(static_cast<float>(y), a.y);
        const float xNext = x + dxdy * dy;
        if (y < band0_) {
            x = xNext;
            continue;
        }
        float* row = accumulation_.data() + static_cast<std::size_t>(y - band0_) * stride_;
        const float d = dy * dir;
        float x0 = column(std::min(x, xNext));
        float x1 = column(std::max(x, xNext));
        const float x0Floor = std::floor(x0);
        const int x0i = static_cast<int>(x0Floor);
        const float x1Ceil = std::ceil(x1);
        const int x1i = static_cast<int>(x1Ceil);
        rowsLo = std::min(rowsLo, y), rowsHi = y + 1;
        colsLo = std::min(colsLo, x0i), colsHi = std::max(colsHi, std::max(x0i + 2, x1i + 1));
        // The edge stays in one column, and `xmf` is its mean distance from that column's left
        // side. A vertical edge at x 3.25 over a full row adds 0.75 to column 3 and 0.25 to column
        // 4, so the running sum is 0.75 and then 1.
        if (x1i <= x0i + 1) {
            const float xmf = 0.5f * (x0 + x1) - x0Floor;
            row[x0i] += d - d * xmf;
            row[x0i + 1] += d * xmf;
        } else {
            // The edge crosses several columns, with `s` the height per column. The shares must
            // add up to `d`, or the row right of the edge would carry an error. From x 1.5 to 3.5
            // over a full row, `s` is 0.5 and columns 1 to 4 get 0.0625, 0.4375, 0.4375 and
            // 0.0625, which run up to 1.
            const float s = 1.0f / (x1 - x0);
            const float x0f = x0 - x0Floor;
            const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
            const float x1f = x1 - x1Ceil + 1.0f;
            const float am = 0.5f * s * x1f * x1f;
            row[x0i] += d * a0;
            if (x1i == x0i + 2) {
                row[x0i + 1] += d * (1.0f - a0 - am);
            } else {
                const float a1 = s * (1.5f - x0f);
                row[x0i + 1] += d * (a1 - a0);
                for (int xi = x0i + 2; xi < x1i - 1; ++xi)
                    row[xi] += d * s;
                const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
                row[x1i - 1] += d * (1.0f - a2 - am);
            }
            row[x1i] += d * am;
        }
        x = xNext;
    }
    grow(pending_, colsLo, std::min(colsHi, stride_), rowsLo, rowsHi);
}

// Merges the waiting winding sums into `coverage_` and zeroes them, so the next shape starts a new
// winding. Taking the larger value, not the total, keeps shapes resolved separately from adding up
// where they overlap.
void CoverageMask::resolve() const {
    if (!dirty_) return;
    dirty_ = false;
    if (pending_.x0 >= pending_.x1 || pending_.y0 >= pending_.y1) return;
    // Left of the columns written the sum is exactly 0; right of them it stays at what it
    // reached (a rounding residue at most, which still counts, as it would summed all along).
    auto fold = [this](float sum) {
        // Even-odd: the winding folded so that 2 reads as 0 and 3 as 1.
        const float w = evenOdd_ ? std::fabs(sum - 2.0f * std::round(sum * 0.5f)) : std::fabs(sum);
        // By the nonzero rule a winding of -2 reads as 2 and is capped at 1. By even-odd a sum of
        // 1.5 gives |1.5 - 2| = 0.5.
        return std::min(1.0f, w);
    };
    const int x0 = pending_.x0, x1 = std::min(pending_.x1, width_);
    for (int y = pending_.y0; y < pending_.y1; ++y) {
        float* row = accumulation_.data() + static_cast<std::size_t>(y - band0_) * stride_;
        float* out = coverage_.data() + static_cast<std::size_t>(y - band0_) * width_;
        float sum = 0;
        for (int x = x0; x < x1; ++x) {
            sum += row[x];
            out[x] = std::max(out[x], fold(sum));
        }
        int reach = x1;
        if (const float rest = fold(sum); rest > 0 && x1 < width_) {
            for (int x = std::max(x0, x1); x < width_; ++x)
                out[x] = std::max(out[x], rest);
            reach = width_;
        }
        markCovered(x0, reach, y);
        std::fill(row + pending_.x0, row + pending_.x1, 0.0f);
    }
    pending_ = {};
}

void CoverageMask::strokePolyline(const std::vector<Vec2>& points, bool closed, float lineWidth, Cap cap,
                                  Join join, float miterLimit) {
    if (points.empty() || lineWidth <= 0) return;
    if (join == Join::Round) {
        strokeByDistance(points, closed, lineWidth, cap);
        return;
    }
    // The pieces of a line add up by the nonzero rule, whatever a fill before asked for.
    resolve();
    const bool evenOdd = evenOdd_;
    evenOdd_ = false;
    strokeAsPolygons(points, closed, lineWidth, cap, join, miterLimit);
    // Folds the stroke before the old rule returns, as the resolve above folded any waiting fill
    // by its own rule. Two overlapping segments have winding 2, which even-odd would show as a
    // hole.
    resolve();
    evenOdd_ = evenOdd;
}

// Turns each piece to positive area, since pieces wound in opposite directions would cancel where
// they overlap and leave a gap in the stroke.
void CoverageMask::fillPositive(std::vector<Vec2> points) {
    float area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(points.begin(), points.end());
    fillPolygon(points);
}

// Lays down a rectangle per segment, a disc at each round end and a wedge at each turn, all
// sharing one winding sum. The caller resolves them together under the nonzero rule.
void CoverageMask::strokeAsPolygons(const std::vector<Vec2>& input, bool closed, float lineWidth, Cap cap,
                                    Join join, float miterLimit) {
    // Pieces of no length say nothing about the line's direction.
    std::vector<Vec2> pts;
    for (Vec2 p : input)
        if (pts.empty() || (p - pts.back()).sqrMagnitude() > 1e-12f) pts.push_back(p);
    // A closed line that repeats its first point would get a closing segment of no length, and
    // `direction` would divide by zero.
    if (closed && pts.size() > 1 && (pts.front() - pts.back()).sqrMagnitude() <= 1e-12f) pts.pop_back();
    const float half = lineWidth * 0.5f;
    const std::size_t n = pts.size();
    auto disc = [&](Vec2 c) {
        // Picks the corner count that keeps the chords within 0.1 of the circle, as far as the
        // limits of 8 and 256 allow. For `half` 10 the step is about 0.283, which gives 23
        // corners.
        const float step = 2.0f * std::acos(std::max(0.0f, 1.0f - 0.1f / std::max(half, 0.5f)));
        const int pieces =
            std::clamp(static_cast<int>(std::ceil(6.2831853f / std::max(step, 0.01f))), 8, 256);
        std::vector<Vec2> ring;
        for (int i = 0; i < pieces; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(pieces);
            ring.push_back({c.x + half * std::cos(a), c.y + half * std::sin(a)});
        }
        fillPositive(ring);
    };
    // A single point has no direction: a round cap shows a disc, a square cap an upright square,
    // and any other cap nothing.
    if (n < 2) {
        if (n == 1 && cap == Cap::Round) disc(pts[0]);
        if (n == 1 && cap == Cap::Square)
            fillPositive({{pts[0].x - half, pts[0].y - half},
                          {pts[0].x + half, pts[0].y - half},
                          {pts[0].x + half, pts[0].y + half},
                          {pts[0].x - half, pts[0].y + half}});
        return;
    }
    auto direction = [&](std::size_t i) {
        const Vec2 d = pts[(i + 1) % n] - pts[i];
        const float len = std::sqrt(d.sqrMagnitude());
        return d * (1.0f / len);
    };
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 d = direction(i);
        const Vec2 side{-d.y * half, d.x * half};
        Vec2 p = pts[i], q = pts[(i + 1) % n];
        // Only the two outer ends are lengthened; a line of one segment gets both changes.
        if (!closed && cap == Cap::Square) {
            if (i == 0) p = p - d * half;
            if (i + 1 == segments) q = q + d * half;
        }
        fillPositive({p + side, q + side, q - side, p - side});
    }
    if (!closed && cap == Cap::Round) {
        disc(pts.front());
        disc(pts.back());
    }
    // The joins, on the outer side of each turn.
    for (std::size_t v = closed ? 0 : 1; v < (closed ? n : n - 1); ++v) {
        const Vec2 d1 = direction((v + n - 1) % n), d2 = direction(v);
        const float cross = d1.x * d2.y - d1.y * d2.x;
        // A full reversal also has a cross product near 0, so the dot product tells it from a
        // straight run, which has no gap to fill.
        if (std::fabs(cross) < 1e-6f && d1.x * d2.x + d1.y * d2.y > 0) continue; // straight on
        // A positive cross product turns towards the (-y, x) side, so the gap opens on the other
        // one.
        const float s = cross > 0 ? -1.0f : 1.0f;                                // outer side
        const Vec2 c = pts[v];
        const Vec2 o1 = c + Vec2{-d1.y, d1.x} * (half * s), o2 = c + Vec2{-d2.y, d2.x} * (half * s);
        // Cosine of half the turn, by the half-angle formula; its inverse is the miter length over
        // the line width. A right angle gives 0.707 and a ratio of 1.414, so a limit of 1 falls
        // back to the plain triangle.
        const float cosHalf = std::sqrt(std::max(0.0f, (1 + d1.x * d2.x + d1.y * d2.y) * 0.5f));
        if (join == Join::Miter && cosHalf > 1e-6f && 1.0f / cosHalf <= miterLimit) {
            const Vec2 mid = (o1 - c) + (o2 - c);
            const float len = std::sqrt(mid.sqrMagnitude());
            // The tip lies `half / cosHalf` from the corner, along the middle of the two outer
            // offsets.
            const Vec2 tip = len > 0 ? c + mid * (half / cosHalf / len) : o1;
            fillPositive({c, o1, tip, o2});
        } else {
            fillPositive({c, o1, o2});
        }
    }
}

void CoverageMask::strokeByDistance(const std::vector<Vec2>& points, bool closed, float lineWidth, Cap cap) {
    resolve();
    const float half = lineWidth * 0.5f;
    const std::size_t n = points.size();
    const std::size_t segments = closed ? n : (n > 1 ? n - 1 : 1);
    // A cut end reaches this far beyond its end point.
    const float reach = cap == Cap::Square ? half : 0.0f;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vec2 p = points[i];
        const Vec2 q = n > 1 ? points[(i + 1) % n] : points[i];
        const Vec2 pq = q - p;
        const float len2 = pq.sqrMagnitude();
        const bool cutStart = !closed && cap != Cap::Round && i == 0;
        const bool cutEnd = !closed && cap != Cap::Round && i + 1 == segments;
        if ((cutStart || cutEnd) && len2 <= 0) continue; // a cut line of no length shows nothing
        const float len = std::sqrt(len2);
        const float pad = half + reach + 1;
        // Brought into the mask while still floats: a point far outside (or not a number)
        // never becomes an index it does not fit.
        const int xMin = indexWithin(std::floor(std::min(p.x, q.x) - pad), 0, width_);
        const int xMax = indexWithin(std::ceil(std::max(p.x, q.x) + pad), -1, width_ - 1);
        const int yMin = indexWithin(std::floor(std::min(p.y, q.y) - pad), band0_, band1_);
        const int yMax = indexWithin(std::ceil(std::max(p.y, q.y) + pad), band0_ - 1, band1_ - 1);
        if (xMin > xMax || yMin > yMax) continue;
        grow(covered_, xMin, xMax + 1, yMin, yMax + 1);
        for (int y = yMin; y <= yMax; ++y) {
            for (int x = xMin; x <= xMax; ++x) {
                const Vec2 c{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                const float raw = len2 > 0 ? ((c.x - p.x) * pq.x + (c.y - p.y) * pq.y) / len2 : 0.0f;
                float t = std::clamp(raw, 0.0f, 1.0f);
                // Beyond a cut end the distance is taken across the line; the cut itself
                // limits the coverage below.
                if ((cutStart && raw < 0) || (cutEnd && raw > 1)) t = raw;
                const Vec2 nearest = p + pq * t;
                const float dist = std::sqrt((c - nearest).sqrMagnitude());
                float cov = std::clamp(half + 0.5f - dist, 0.0f, 1.0f);
                const float along = raw * len;
                if (cutStart) cov = std::min(cov, std::clamp(along + reach + 0.5f, 0.0f, 1.0f));
                if (cutEnd) cov = std::min(cov, std::clamp(len - along + reach + 0.5f, 0.0f, 1.0f));
                if (cov <= 0) continue;
                float& out = coverage_[static_cast<std::size_t>(y - band0_) * width_ + x];
                out = std::max(out, cov);
            }
        }
    }
}

float CoverageMask::at(int x, int y) const {
    // Tests against the band, not the mask, as the buffers hold no other rows.
    if (x < 0 || y < band0_ || x >= width_ || y >= band1_) return 0;
    resolve();
    return coverage_[static_cast<std::size_t>(y - band0_) * width_ + x];
}

} // namespace woolly
