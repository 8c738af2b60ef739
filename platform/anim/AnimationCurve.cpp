/*
 * Holds keyframes and works out the value between them. The constructor prepares one slope per key
 * for smooth segments; sampling then finds the two keys around a time and blends them by the
 * earlier key's ease. Keys must arrive in time order, since they are not sorted here.
 */
#include "platform/anim/AnimationCurve.h"

#include <algorithm>

namespace woolly {

bool easeFromName(std::string_view name, Ease* out) {
    struct Named {
        std::string_view name;
        Ease ease;
    };
    static constexpr Named names[] = {{"linear", Ease::Linear}, {"easeIn", Ease::In},
                                      {"easeOut", Ease::Out},   {"easeInOut", Ease::InOut},
                                      {"step", Ease::Step},     {"smooth", Ease::Smooth}};
    for (const auto& n : names)
        if (n.name == name) {
            *out = n.ease;
            return true;
        }
    return false;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    const std::size_t n = keys_.size();
    slopes_.assign(n, 0.0f);
    // End keys keep slope 0, as does a key not strictly between its neighbours' values. Others
    // take the slope across both neighbours: keys (0, 0), (1, 2), (3, 6) give the middle one 6 / 3
    // = 2.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Keyframe &a = keys_[i - 1], &k = keys_[i], &b = keys_[i + 1];
        const bool peak =
            (k.value >= a.value && k.value >= b.value) || (k.value <= a.value && k.value <= b.value);
        if (!peak && b.time > a.time) slopes_[i] = (b.value - a.value) / (b.time - a.time);
    }
}

float AnimationCurve::sample(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The last key at or before `time`.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // A time strictly inside the range has a key on each side. With keys at 0, 1 and 3, time 1
    // gives i = 1.
    const std::size_t i = static_cast<std::size_t>(it - keys_.begin()) - 1;
    const Keyframe &a = keys_[i], &b = keys_[i + 1];
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float u = (time - a.time) / span;
    float w = u;
    switch (a.ease) {
    case Ease::Linear:
        break;
    case Ease::In:
        w = u * u;
        break;
    case Ease::Out:
        w = 1 - (1 - u) * (1 - u);
        break;
    case Ease::InOut:
        w = u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
        break;
    case Ease::Step:
        return a.value;
    case Ease::Smooth: {
        // Cubic Hermite segment with the keys' slopes.
        const float u2 = u * u, u3 = u2 * u;
        // Slopes are per second while u runs from 0 to 1, hence the factor span. From (0, 0) to
        // (1, 2) with slopes 0 and 2, time 0.5 gives 1 - 0.25 = 0.75.
        return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * slopes_[i] +
               (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * span * slopes_[i + 1];
    }
    }
    return a.value + (b.value - a.value) * w;
}

} // namespace woolly
