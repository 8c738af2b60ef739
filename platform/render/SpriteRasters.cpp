/*
 * Keeps finished rasters by sprite serial and rung, and has missing ones drawn as jobs on a task
 * pool. get() stamps the entry with the frame and starts a job if needed; its pieces take bands
 * from a shared counter, and the last one done stores the image through finished(), which trims to
 * the budget. mutex_ guards the entries and the byte count. It must not be held while waiting for
 * a job, because finished() takes it.
 */
#include "platform/render/SpriteRasters.h"

#include "platform/render/BandWorkers.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRaster.h"
#include "platform/render/TaskPool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace woolly {

namespace {
thread_local SpriteRasters::Gathering* gathering = nullptr;
}

// Shared by the entry, the posted pieces and the waiting threads, so it outlives an entry that is
// dropped. `raster` must stay declared before `bandsLeft`, which is initialised from it.
struct SpriteRasters::Job {
    explicit Job(const Sprite& sprite, float density) : raster(sprite, density), bandsLeft(raster.bands()) {}
    SpriteRaster raster;
    std::atomic<int> nextBand{0};
    std::atomic<int> bandsLeft;
    std::atomic<bool> done{false};
    Texture result;
};

// Nested ones form a stack through outer_, so they must end in reverse order on the thread that
// made them.
SpriteRasters::Gathering::Gathering() : outer_(gathering) {
    gathering = this;
}

SpriteRasters::Gathering::~Gathering() {
    gathering = outer_;
}

SpriteRasters& SpriteRasters::instance() {
    static SpriteRasters rasters;
    return rasters;
}

SpriteRasters::SpriteRasters() = default;

SpriteRasters::~SpriteRasters() = default;

// Made under mutex_, in start() or madeAhead(). get() and forget() call this without the lock, but
// just to wait for a started job, when the pool exists.
TaskPool& SpriteRasters::pool() {
    // Made with the first raster: a headless run never starts these threads. One at least, so
    // that work asked for ahead of need goes on while the game waits out a frame; none in a
    // web page without shared memory, where whoever needs a raster makes it.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    const unsigned helpers = 0;
#else
    const unsigned helpers = std::max(1u, BandWorkers::usableThreads() - 1);
#endif
    if (!pool_) pool_ = std::make_unique<TaskPool>(helpers);
    return *pool_;
}

bool SpriteRasters::madeAhead() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pool().threads() > 0;
}

void SpriteRasters::start(const Sprite& sprite, int rung, Entry& entry) {
    // From 100 pixels per unit, rung 1 gives about 141, rung 2 gives 200 and rung -2 gives 50.
    const float density = sprite.pixelsPerUnit * std::pow(2.0f, static_cast<float>(rung) / 2);
    auto job = std::make_shared<Job>(sprite, density);
    entry.job = job;
    ++underWay_;
    TaskPool& workers = pool();
    const Key key{sprite.serial(), rung};
    // Each piece draws bands until none is left; the one that draws the last hands the image in.
    const int pieces = std::min(job->raster.bands(), static_cast<int>(workers.threads()) + 1);
    for (int i = 0; i < pieces; ++i)
        workers.post([this, job, key] {
            for (int band = job->nextBand++; band < job->raster.bands(); band = job->nextBand++) {
                job->raster.drawBand(band);
                if (--job->bandsLeft == 0) finished(key, job);
            }
            SpriteRaster::releaseScratch();
        });
}

void SpriteRasters::finished(const Key& key, const std::shared_ptr<Job>& job) {
    Texture image = job->raster.finish();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job->result = image;
        auto it = entries_.find(key);
        // After forget() the entry is gone; the image then goes to the waiting threads alone and
        // is not counted.
        if (it != entries_.end() && it->second.job == job) {
            it->second.raster = image;
            it->second.job.reset();
            kept_ += image->bytes();
            trim();
        }
        // Set after the result, which waiting threads read as soon as they see this.
        job->done = true;
    }
    --underWay_;
}

void SpriteRasters::trim() {
    if (kept_ <= budget_) return;
    std::vector<std::map<Key, Entry>::iterator> old;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.raster && it->second.lastFrame + 1 < frame_) old.push_back(it);
    std::sort(old.begin(), old.end(),
              [](auto a, auto b) { return a->second.lastFrame < b->second.lastFrame; });
    for (auto it : old) {
        if (kept_ <= budget_) break;
        kept_ -= it->second.raster->bytes();
        entries_.erase(it);
    }
}

Texture SpriteRasters::get(const Sprite& sprite, int rung) {
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Entry& entry = entries_[{sprite.serial(), rung}];
        entry.lastFrame = frame_;
        if (entry.raster) return entry.raster;
        if (!entry.job) start(sprite, rung, entry);
        if (gathering) {
            ++gathering->missing_;
            return nullptr;
        }
        job = entry.job;
    }
    pool().runUntil([&job] { return job->done.load(); });
    // Read from the job, as the entry may have been dropped since.
    return job->result;
}

void SpriteRasters::forget(const Sprite& sprite) {
    std::vector<std::shared_ptr<Job>> waiting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Keys sort by serial, then rung, so the lowest int finds the sprite's first entry and the
        // rest follow it.
        auto it = entries_.lower_bound({sprite.serial(), std::numeric_limits<int>::min()});
        while (it != entries_.end() && it->first.first == sprite.serial()) {
            if (it->second.job) waiting.push_back(it->second.job);
            if (it->second.raster) kept_ -= it->second.raster->bytes();
            it = entries_.erase(it);
        }
    }
    // The bands still read the sprite, so it must not go before they are done.
    for (auto& job : waiting)
        pool().runUntil([&job] { return job->done.load(); });
}

void SpriteRasters::nextFrame() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++frame_;
}

void SpriteRasters::setBudget(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    budget_ = bytes;
    trim();
}

std::size_t SpriteRasters::budget() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return budget_;
}

std::size_t SpriteRasters::bytesKept() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_;
}

} // namespace woolly
