/*
 * Times the steps of startup by measuring from one mark to the next, and prints them as a table.
 * Nothing is recorded or printed until enable has set the first reference point.
 */
#include "platform/core/StartProfile.h"

#include <cstring>

namespace woolly {

StartProfile& StartProfile::instance() {
    static StartProfile profile;
    return profile;
}

void StartProfile::enable() {
    enabled_ = true;
    start_ = last_ = Clock::now();
}

void StartProfile::mark(const char* step) {
    if (!enabled_) return;
    const auto now = Clock::now();
    // Marks 5 ms and 12 ms after enable store 5 and 7, so the printed total is 12.
    steps_.push_back({step, std::chrono::duration<double, std::milli>(now - last_).count()});
    last_ = now;
    // The text must match exactly. The system clock is read here because steady clock readings
    // have no fixed epoch to compare with wall time.
    if (std::strcmp(step, "first frame shown") == 0)
        shownAtNs_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
}

void StartProfile::print(std::FILE* out) const {
    if (!enabled_) return;
    double total = 0;
    for (const Step& s : steps_) {
        std::fprintf(out, "start: %-28s %8.2f ms\n", s.name.c_str(), s.ms);
        total += s.ms;
    }
    std::fprintf(out, "start: %-28s %8.2f ms (from the start of main)\n", "total", total);
    if (shownAtNs_) std::fprintf(out, "start: first frame shown at %lld ns (wall clock)\n", shownAtNs_);
}

} // namespace woolly
