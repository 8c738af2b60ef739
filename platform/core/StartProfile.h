#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace woolly {

// What each step of the game's start costs (`woolly --profile-start`). Steps are marked where
// they end; each is timed from the mark before it. Off, a mark costs next to nothing.
class StartProfile {
  public:
    // The one profile of this process.
    static StartProfile& instance();

    void enable();
    bool enabled() const { return enabled_; }
    // The step that ends now.
    void mark(const char* step);
    // Every step with its milliseconds, the total, and when the first frame was shown as wall
    // clock nanoseconds (for a caller that timed the process from its launch).
    void print(std::FILE* out) const;

  private:
    using Clock = std::chrono::steady_clock;
    struct Step {
        std::string name;
        double ms;
    };
    bool enabled_ = false;
    Clock::time_point start_{};
    Clock::time_point last_{};
    std::vector<Step> steps_;
    long long shownAtNs_ = 0;
};

} // namespace woolly
