#include "platform/render/TaskPool.h"

namespace woolly {

TaskPool::TaskPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { loop(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    posted_.notify_all();
    for (auto& t : threads_)
        t.join();
    // Pieces nobody took are run here: whoever posted them may count on them.
    while (!queue_.empty()) {
        auto piece = std::move(queue_.front());
        queue_.pop_front();
        piece();
    }
}

void TaskPool::post(std::function<void()> piece) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(piece));
    }
    posted_.notify_one();
}

// Takes the first piece and runs it with the lock let go.
void TaskPool::runFirst(std::unique_lock<std::mutex>& lock) {
    auto piece = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    piece();
    lock.lock();
    finished_.notify_all();
}

void TaskPool::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        posted_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        runFirst(lock);
    }
}

void TaskPool::runUntil(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done()) {
        if (queue_.empty())
            finished_.wait(lock);
        else
            runFirst(lock);
    }
}

} // namespace woolly
