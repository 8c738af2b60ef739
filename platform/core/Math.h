/*
 * Small value types for points, colours and 2D transforms, with the scalar helpers that go with
 * them. Everything works on copies and keeps no state. The integer helpers widen to 64 bits,
 * compute, then narrow through one clamp. Transforms are built from translation, rotation and
 * scale, chained by multiplication and undone by inversion.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace woolly {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
    float sqrMagnitude() const { return x * x + y * y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vec2 xy() const { return {x, y}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color p, Color q) = default;
};

// Sums and products of the game's 32-bit counters (coins, levels, video counts) stop at the
// limits of a 32-bit integer instead of wrapping around.
inline std::int32_t satClamp(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
inline std::int32_t satAdd(std::int32_t a, std::int32_t b) {
    return satClamp(std::int64_t{a} + b);
}
inline std::int32_t satSub(std::int32_t a, std::int32_t b) {
    return satClamp(std::int64_t{a} - b);
}
inline std::int32_t satMul(std::int32_t a, std::int32_t b) {
    return satClamp(std::int64_t{a} * b);
}

// NaN fails both comparisons and is returned unchanged.
inline float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Moves `current` toward `target` by at most `maxDelta`, landing exactly on the target.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// A 2D affine map: [a c tx; b d ty]. Positions carry z separately (depth only).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scale is applied first, then rotation, then translation. With 90 degrees and scale (2, 1),
    // the point (1, 0) becomes (2, 0) and then about (0, 2) before the translation is added.
    static Affine2 compose(Vec2 translation, float rotationDeg, Vec2 scale) {
        const float rad = rotationDeg * 3.14159265358979f / 180.0f;
        const float cs = std::cos(rad), sn = std::sin(rad);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translation.x, translation.y};
    }
    // The right-hand map acts first: (p * o).apply(v) equals p.apply(o.apply(v)), so a parent's
    // map goes on the left of its child's.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 inverse() const {
        const float det = a * d - b * c;
        // A map that flattens the plane, such as one with a zero scale, has no inverse; the
        // identity comes back instead of a division by zero.
        if (std::fabs(det) < 1e-20f) return {};
        const float inv = 1.0f / det;
        Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
        // The linear part of r has to be filled in first, because the old offset is carried
        // through it and negated. For scale 2 and tx 6, r.a is 0.5 and r.tx is -3, so 8 maps back
        // to 1.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

} // namespace woolly
