/*
 * Produces the generator's raw 32-bit draws and shapes them into integer and float ranges. Every
 * draw advances the same state, so results depend on the seed and on the exact order of calls.
 */
#include "platform/core/Random.h"

namespace woolly {

void Random::reseed(std::uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the state to run through its full period.
    inc_ = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

std::uint32_t Random::next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
    std::uint32_t r = next();
    while (r < limit)
        r = next();
    return static_cast<int>(static_cast<std::int64_t>(lo) + (r % span));
}

float Random::range(float lo, float hi) {
    // Only the top 24 bits are used, since a float holds them exactly; dividing by 2^24 - 1 lets u
    // reach 1.
    const float u = static_cast<float>(next() >> 8u) / static_cast<float>((1u << 24u) - 1u);
    const float v = lo + (hi - lo) * u;
    return v > hi ? hi : (v < lo ? lo : v);
}

} // namespace woolly
