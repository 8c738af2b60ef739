#pragma once

#include <string_view>
#include <vector>

namespace woolly {

// How a curve goes from one key to the next: straight, speeding up, slowing down, both,
// holding the key's value until the next key, or a smooth cubic through its neighbours
// (flat at the ends and at peaks, so a swing never overshoots its keys).
enum class Ease { Linear, In, Out, InOut, Step, Smooth };

// The ease named in clip files ("linear", "easeIn", "easeOut", "easeInOut", "step",
// "smooth"); false for any other name.
bool easeFromName(std::string_view name, Ease* out);

struct Keyframe {
    float time = 0;
    float value = 0;
    Ease ease = Ease::Linear; // towards the next key
};

// One animated number over time: keys in time order; before the first key it holds the first
// value, after the last the last value.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float sample(float time) const;
    float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }
    const std::vector<Keyframe>& keys() const { return keys_; }

  private:
    std::vector<Keyframe> keys_;
    std::vector<float> slopes_; // per key, for smooth segments
};

} // namespace woolly
