#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace woolly {

// A few threads kept for the life of the frame drawer, handed numbered pieces of work (the
// frame's bands of rows). The calling thread works too, so one thread means no helpers at all.
// Which thread takes which piece varies; the pieces must not depend on that.
class BandWorkers {
  public:
    // `threads` in all, the caller included; 0 means one per hardware thread this process may
    // use.
    explicit BandWorkers(unsigned threads = 0);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    unsigned threads() const { return static_cast<unsigned>(helpers_.size()) + 1; }
    // The hardware threads this process may use (at least 1).
    static unsigned usableThreads();
    // Calls work(i) once for every i in [0, count) and returns when all are done.
    void run(std::size_t count, const std::function<void(std::size_t)>& work);

  private:
    void helperLoop();
    void takePieces();

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t busy_ = 0;    // helpers still inside the current round
    std::uint64_t round_ = 0; // bumped for every run
    bool stopping_ = false;
};

} // namespace woolly
