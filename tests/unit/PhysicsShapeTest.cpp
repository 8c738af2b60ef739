// Collider outlines cut into the convex pieces the physics takes: every piece has three to
// eight corners, winds counter-clockwise and has area; together they cover the outline.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/physics/PolygonCollider.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace woolly;

namespace {

// Only the first count entries of the point array belong to the piece, so the rest must not be
// passed on. The outline helper gives twice the area, hence the halving.
float areaOf(const ShapePart& p) {
    std::vector<Vec2> pts(p.points.begin(), p.points.begin() + p.count);
    return ShapeOutline::doubleArea(pts) / 2;
}

// Corners run counter-clockwise from (r, 0), and the first is not repeated at the end: ring(4, 1)
// gives right, top, left and bottom.
std::vector<Vec2> ring(int n, float r) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

} // namespace

TEST(ColliderOutlines, PolygonsBecomeValidConvexPiecesCoveringTheirArea) {
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        float area; // < 0: no outline at all
    };
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Even corners lie at radius 1 and odd ones at 0.5, which makes each inner corner point
        // inwards, so the star cannot pass as a single convex piece.
        const float a = 6.2831853f * static_cast<float>(i) / 10, r = i % 2 ? 0.5f : 1.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    // The star is ten triangles around its centre, each with sides 1 and 0.5 and an angle of 36
    // degrees: 10 * 0.147 = 1.47.
    const float starArea = 10 * 0.5f * 1.0f * 0.5f * std::sin(6.2831853f / 10);
    // The L is a 2 by 0.5 foot plus a 1 by 1.5 upright, 2.5 in all. The round one is convex
    // already but has sixteen corners, above the limit of eight, so it must be cut too. The sliver
    // has a real area of 0.000005, too little to count as an outline.
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 0.5f},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        {"L shape", {{-1, 0}, {1, 0}, {1, 0.5f}, {0, 0.5f}, {0, 2}, {-1, 2}}, 1 + 1.5f},
        {"sixteen-sided round", ring(16, 1), 8 * std::sin(6.2831853f / 16)},
        {"star", star, starArea},
        {"square with a corner twice and one on an edge",
         {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}},
         1},
        {"points on a line", {{0, 0}, {1, 0}, {2, 0}}, -1},
        {"two points", {{0, 0}, {1, 1}}, -1},
        {"a sliver", {{0, 0}, {1, 0}, {1, 0.00001f}}, -1},
    };
    for (const Case& c : cases) {
        std::vector<ShapePart> parts;
        ShapeOutline::addPolygon(c.points, parts);
        if (c.area < 0) {
            EXPECT_TRUE(parts.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(parts.empty()) << c.what;
        float total = 0;
        for (const ShapePart& p : parts) {
            EXPECT_GE(p.count, 3) << c.what;
            EXPECT_LE(p.count, ShapeOutline::kMaxPoints) << c.what;
            EXPECT_GT(areaOf(p), 0) << c.what;
            std::vector<Vec2> pts(p.points.begin(), p.points.begin() + p.count);
            EXPECT_TRUE(ShapeOutline::isConvex(pts)) << c.what;
            total += areaOf(p);
        }
        // The sum checks the cut as a whole: overlapping pieces would raise it, and a gap would
        // lower it.
        EXPECT_NEAR(total, c.area, 1e-3f) << c.what;
    }
}

TEST(ColliderOutlines, ScaleAndOffsetShapeEveryKindOfCollider) {
    // The colliders stand alone without an object or engine, so the outline depends only on their
    // own fields and the scale passed in.
    BoxCollider box;
    box.size = {2, 1};
    box.offset = {1, 0};
    std::vector<ShapePart> parts;
    box.buildShape({-2, 1}, parts); // mirrored and stretched
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_NEAR(areaOf(parts[0]), 4, 1e-5f);
    // Corners 0 and 2 lie opposite each other, so their mean is the centre: the offset 1 times -2.
    EXPECT_NEAR((parts[0].points[0].x + parts[0].points[2].x) / 2, -2, 1e-5f); // centre follows the mirror
    parts.clear();
    box.buildShape({0, 1}, parts); // scaled to nothing: no outline
    EXPECT_TRUE(parts.empty());

    CircleCollider circle;
    circle.radius = 0.5f;
    circle.offset = {0, 1};
    parts.clear();
    circle.buildShape({1, 3}, parts);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].circle);
    // With the scale {1, 3} the radius grows by the 3, not by the 1 or a mean of both, and the
    // circle stays round.
    EXPECT_FLOAT_EQ(parts[0].radius, 1.5f);
    EXPECT_FLOAT_EQ(parts[0].center.y, 3);

    PolygonCollider poly;
    poly.points = {{0, 0}, {1, 0}, {0, 1}};
    poly.offset = {1, 1};
    parts.clear();
    poly.buildShape({2, 2}, parts);
    ASSERT_EQ(parts.size(), 1u);
    // Doubling both axes makes the area of 0.5 four times as large; the offset does not affect it.
    EXPECT_NEAR(areaOf(parts[0]), 2, 1e-5f);
}
