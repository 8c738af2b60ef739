#pragma once

#include <cstdint>

namespace woolly {

// The one seeded generator behind every random draw of the game (a PCG32 stream, so that a
// seed gives the same draws on every machine and standard library).
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint32_t next();
    // Uniform integer in [lo, hi); returns lo when the range is empty.
    int range(int lo, int hi);
    // Uniform float in the closed range [lo, hi].
    float range(float lo, float hi);

  private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

} // namespace woolly
