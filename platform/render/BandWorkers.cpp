/*
 * Shares numbered pieces of work between the calling thread and waiting helpers. run publishes the
 * job under the mutex, bumps `round_` and wakes the helpers; caller and helpers then draw indices
 * from one atomic counter, and run returns once the last helper has reported back. The job fields
 * serve one round at a time, so two threads must not be in run together.
 */
#include "platform/render/BandWorkers.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace woolly {

// One per hardware thread, but no more than this process may run on at once.
unsigned BandWorkers::usableThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1; // a web page without shared memory has no threads to give
#endif
    // hardware_concurrency may answer 0 when the count is unknown.
    unsigned n = std::max(1u, std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int allowed = CPU_COUNT(&set);
        if (allowed > 0) n = std::min(n, static_cast<unsigned>(allowed));
    }
#endif
    return n;
}

BandWorkers::BandWorkers(unsigned threads) {
    if (threads == 0) threads = usableThreads();
    threads = std::min(threads, 64u);
    for (unsigned i = 1; i < threads; ++i)
        helpers_.emplace_back([this] { helperLoop(); });
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : helpers_)
        t.join();
}

void BandWorkers::takePieces() {
    for (std::size_t i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1))
        (*work_)(i);
}

void BandWorkers::helperLoop() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Comparing round numbers makes a spurious wakeup harmless and catches a round
            // published before this helper began to wait.
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
        }
        takePieces();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }
}

void BandWorkers::run(std::size_t count, const std::function<void(std::size_t)>& work) {
    if (count == 0) return;
    if (helpers_.empty() || count == 1) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = &work;
        count_ = count;
        next_.store(0);
        // Every helper reports back, even one that finds no piece left, so `work_` and `count_`
        // stay unchanged while a helper may read them without the lock.
        busy_ = helpers_.size();
        ++round_;
    }
    wake_.notify_all();
    takePieces();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    work_ = nullptr;
}

} // namespace woolly
