#pragma once

#include <cstdint>
#include <functional>

namespace woolly {

class GameObject;

// The bodies of the repeating delayed calls that level scenes share.
class RepeatPatterns {
  public:
    // Particle alternation: flips `pBool`; when it was false the effect of `effect` stops,
    // when it was true `sound` runs and the effect plays. So with pBool false at first, the
    // first call stops and the second plays.
    static void alternate(bool& pBool, GameObject* effect, const std::function<void()>& sound);
    // Capped repeats: raises the counter and tells whether this run still sounds (counter
    // within `cap`).
    static bool countWithin(std::int32_t& counter, std::int32_t cap);
};

} // namespace woolly
