#pragma once

#include "platform/core/Math.h"

#include <array>
#include <vector>

namespace woolly {

// One convex piece of a collider's outline in its object's frame, scale already applied.
struct ShapePart {
    bool circle = false;
    Vec2 center{};                // circles
    float radius = 0;             // circles
    std::array<Vec2, 8> points{}; // polygons: the first `count`, counter-clockwise
    int count = 0;
    friend bool operator==(const ShapePart&, const ShapePart&) = default;
};

// Outline arithmetic for colliders: the physics engine takes convex pieces of at most eight
// corners with a real area, so every outline is checked and cut into such pieces here.
class ShapeOutline {
  public:
    static constexpr int kMaxPoints = 8;
    // Corners closer than this are one corner; boxes thinner than this have no outline.
    static constexpr float kWeld = 0.005f;
    static constexpr float kMinExtent = 0.01f;
    static constexpr float kMinArea = 1e-5f;

    // Twice the signed area (positive when counter-clockwise).
    static float doubleArea(const std::vector<Vec2>& points);
    // The convex hull, counter-clockwise, near corners merged and straight corners dropped.
    static std::vector<Vec2> convexHull(std::vector<Vec2> points);
    // True when the points, in order, already form a convex outline.
    static bool isConvex(const std::vector<Vec2>& points);
    // Cuts a simple polygon (either winding) into convex pieces the engine accepts; pieces
    // without area are dropped. Self-crossing outlines fall back to their hull.
    static void addPolygon(const std::vector<Vec2>& points, std::vector<ShapePart>& out);
    // A part made from a convex outline, or nothing when it has no usable area.
    static void addConvex(std::vector<Vec2> points, std::vector<ShapePart>& out);
};

} // namespace woolly
