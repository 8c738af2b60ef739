#pragma once

// What every benchmark here reports beside the wall time: the processor time of the whole
// process, all threads together, per iteration (so work handed to helper threads is not
// hidden), in the benchmark's own time unit.
#include <benchmark/benchmark.h>
#include <ctime>

namespace woolly::bench {

inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Measures from its making to report(); the benchmark is registered with UseRealTime() so
// that its "Time" is the wall time.
class AllThreadsCpu {
  public:
    AllThreadsCpu() : start_(processCpuSeconds()) {}
    // `perUnit` is how many of the counter's units make a second (1e3 for ms, 1e6 for µs).
    void report(benchmark::State& state, double perUnit) const {
        const double spent = processCpuSeconds() - start_;
        state.counters["cpu_all_threads"] =
            benchmark::Counter(spent * perUnit / static_cast<double>(state.iterations()));
    }

  private:
    double start_;
};

} // namespace woolly::bench
