#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace woolly {

// Threads that take pieces of work from one queue, first come first served, for as long as
// the pool lives. A thread that waits for something to be done works on the queue meanwhile,
// so a pool without threads still gets everything done, by its waiters.
class TaskPool {
  public:
    explicit TaskPool(unsigned threads);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    unsigned threads() const { return static_cast<unsigned>(threads_.size()); }
    void post(std::function<void()> piece);
    // Works on the queue until done() holds (asked under the pool's lock, after each piece).
    void runUntil(const std::function<bool()>& done);

  private:
    void loop();
    void runFirst(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable posted_;
    std::condition_variable finished_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

} // namespace woolly
