/*
 * Turns outlines into convex, counter-clockwise pieces. addPolygon hands a convex outline straight
 * to addConvex and clips a concave one into triangles; addConvex passes each candidate through
 * convexHull, drops it when too thin, and appends the rest to the caller's list. Nothing is kept
 * between calls.
 */
#include "platform/physics/ShapeOutline.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {

// Twice the signed area of the triangle o, a, b, positive for a left turn: (0,0), (1,0), (0,1)
// gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Needs a, b, c counter-clockwise. A point on an edge counts as inside, so a corner that merely
// touches an ear blocks it.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

} // namespace

float ShapeOutline::doubleArea(const std::vector<Vec2>& points) {
    float sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

std::vector<Vec2> ShapeOutline::convexHull(std::vector<Vec2> points) {
    std::sort(points.begin(), points.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> welded;
    for (Vec2 p : points) {
        bool near = false;
        // Compares with all kept corners, not just the last: two near corners can be separated in
        // x order by one far away in y.
        for (Vec2 q : welded)
            near = near || (p - q).sqrMagnitude() < kWeld * kWeld;
        if (!near) welded.push_back(p);
    }
    if (welded.size() < 3) return welded;
    // Monotone chain: lower then upper half, keeping only left turns.
    std::vector<Vec2> hull(2 * welded.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < welded.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], welded[i]) <= 0)
            --k;
        hull[k++] = welded[i];
    }
    // `lower` keeps the pops of the way back from eating into the finished lower half.
    for (std::size_t i = welded.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], welded[i]) <= 0)
            --k;
        hull[k++] = welded[i];
    }
    // The way back ends on the first corner again, so that copy is dropped. (0,0), (1,0), (2,0)
    // leaves two corners, which addConvex rejects.
    hull.resize(k - 1);
    return hull;
}

bool ShapeOutline::isConvex(const std::vector<Vec2>& points) {
    const std::size_t n = points.size();
    if (n < 3) return false;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float c = cross(points[i], points[(i + 1) % n], points[(i + 2) % n]);
        // Straight corners have no say; an outline without a single turn ends with sign 0 and is
        // not convex.
        if (c == 0) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

void ShapeOutline::addConvex(std::vector<Vec2> points, std::vector<ShapePart>& out) {
    std::vector<Vec2> hull = convexHull(std::move(points));
    if (hull.size() < 3 || doubleArea(hull) < 2 * kMinArea) return;
    // Ten corners become eight triangles. The recursion stops there, as a triangle is within
    // kMaxPoints.
    if (static_cast<int>(hull.size()) > kMaxPoints) {
        // A round outline with many corners: a fan of triangles from its first corner.
        for (std::size_t i = 1; i + 1 < hull.size(); ++i)
            addConvex({hull[0], hull[i], hull[i + 1]}, out);
        return;
    }
    ShapePart part;
    part.count = static_cast<int>(hull.size());
    std::copy(hull.begin(), hull.end(), part.points.begin());
    out.push_back(part);
}

void ShapeOutline::addPolygon(const std::vector<Vec2>& points, std::vector<ShapePart>& out) {
    if (points.size() < 3) return;
    if (isConvex(points)) {
        addConvex(points, out);
        return;
    }
    std::vector<Vec2> ring = points;
    // The ear test takes a left turn for an outward corner, which holds only in a
    // counter-clockwise ring.
    if (doubleArea(ring) < 0) std::reverse(ring.begin(), ring.end());
    // Ear clipping: cut off a corner that holds no other corner, until a triangle is left.
    std::vector<ShapePart> pieces;
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        bool cut = false;
        for (std::size_t i = 0; i < n && !cut; ++i) {
            const Vec2 a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            if (cross(a, b, c) <= 0) continue;
            bool empty = true;
            for (std::size_t k = 0; k < n && empty; ++k) {
                if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
                empty = !insideTriangle(ring[k], a, b, c);
            }
            if (!empty) continue;
            // An ear too thin for addConvex adds no piece but still leaves the ring, so the loop
            // keeps shrinking it.
            addConvex({a, b, c}, pieces);
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        // Triangles already clipped sit in `pieces` and are discarded here, so they do not overlap
        // the hull.
        if (!cut) {
            // Not a simple polygon: the hull is the best outline it has.
            addConvex(points, out);
            return;
        }
    }
    addConvex(ring, pieces);
    for (auto& p : pieces)
        out.push_back(std::move(p));
}

} // namespace woolly
