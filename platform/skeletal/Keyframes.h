#pragma once

#include "platform/core/Math.h"

#include <cstddef>
#include <vector>

namespace woolly {

// How a key moves on to the next one: straight, holding until the next key, or easing in
// and out.
enum class Curve { Linear, Stepped, Smooth };

template <class T> struct Key {
    float time = 0;
    T value{};
    Curve curve = Curve::Linear; // the way from this key to the next
};

// Where a time falls among keys sorted by time: between keys `from` and `to`, `mix` of the
// way (already shaped by the curve of `from`). Before the first key and after the last the
// nearest key holds.
struct KeySpan {
    std::size_t from = 0;
    std::size_t to = 0;
    float mix = 0;
};

inline float shapeMix(Curve curve, float f) {
    switch (curve) {
    case Curve::Stepped:
        return 0;
    case Curve::Smooth:
        return f * f * (3 - 2 * f);
    case Curve::Linear:
        break;
    }
    return f;
}

template <class T> KeySpan spanAt(const std::vector<Key<T>>& keys, float time) {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return {0, 0, 0};
    const std::size_t last = keys.size() - 1;
    if (time >= keys[last].time) return {last, last, 0};
    std::size_t hi = 1;
    while (keys[hi].time <= time)
        ++hi;
    const std::size_t lo = hi - 1;
    const float gap = keys[hi].time - keys[lo].time;
    const float f = gap > 0 ? (time - keys[lo].time) / gap : 1.0f;
    return {lo, hi, shapeMix(keys[lo].curve, f)};
}

inline float lerp(float a, float b, float f) {
    return a + (b - a) * f;
}
inline Vec2 lerp(Vec2 a, Vec2 b, float f) {
    return {lerp(a.x, b.x, f), lerp(a.y, b.y, f)};
}
inline Color lerp(Color a, Color b, float f) {
    return {lerp(a.r, b.r, f), lerp(a.g, b.g, f), lerp(a.b, b.b, f), lerp(a.a, b.a, f)};
}

// The value at `time` of keys that are not empty.
template <class T> T sampleKeys(const std::vector<Key<T>>& keys, float time) {
    const KeySpan s = spanAt(keys, time);
    if (s.from == s.to) return keys[s.from].value;
    return lerp(keys[s.from].value, keys[s.to].value, s.mix);
}

// Visibility does not blend: it holds until the next key.
inline bool sampleKeys(const std::vector<Key<bool>>& keys, float time) {
    return keys[spanAt(keys, time).from].value;
}

} // namespace woolly
