#pragma once

#include "platform/render/PixelBuffer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace woolly {

class Sprite;
class TaskPool;

// Every sprite raster the game keeps, under one memory cap, made on worker threads.
//
// A raster is asked for by sprite and rung (Sprite::textureFor). One that is not kept is made
// when it is first needed, its bands shared out between the workers and the thread that waits
// for it; or ahead of need, when a pass over the coming frame runs `Gathering` (the renderer
// does so as a new scene starts): then the missing rasters are only asked for and made on the
// workers while the game goes on. Past the cap, the rasters unused for longest go, never one
// drawn in this frame or the one before (so a scene that needs more than the cap still
// draws). Headless runs draw nothing and start no threads.
class SpriteRasters {
  public:
    static SpriteRasters& instance();
    ~SpriteRasters();

    // The raster of `sprite` at `rung` (pixelsPerUnit times 2^(rung/2)); none while gathering
    // and it is not kept yet.
    Texture get(const Sprite& sprite, int rung);
    // Lets go of the sprite's rasters (waiting for any under way): it is going.
    void forget(const Sprite& sprite);
    // A frame is being drawn.
    void nextFrame();
    // Whether any raster is under way.
    bool busy() const { return underWay_.load() > 0; }
    // Whether rasters asked for ahead are made while the game goes on (there are workers).
    bool madeAhead();

    void setBudget(std::size_t bytes);
    std::size_t budget() const;
    std::size_t bytesKept() const;

    // While one lives on a thread, get() on that thread asks for what is missing and returns
    // none for it; `missing()` counts those.
    class Gathering {
      public:
        Gathering();
        ~Gathering();
        Gathering(const Gathering&) = delete;
        Gathering& operator=(const Gathering&) = delete;
        int missing() const { return missing_; }

      private:
        friend class SpriteRasters;
        Gathering* outer_;
        int missing_ = 0;
    };

  private:
    SpriteRasters();
    struct Job;
    struct Entry {
        Texture raster;
        std::shared_ptr<Job> job;
        std::uint64_t lastFrame = 0;
    };
    using Key = std::pair<std::uint64_t, int>;
    void start(const Sprite& sprite, int rung, Entry& entry);
    void finished(const Key& key, const std::shared_ptr<Job>& job);
    void trim();
    TaskPool& pool();

    mutable std::mutex mutex_;
    std::map<Key, Entry> entries_;
    std::unique_ptr<TaskPool> pool_;
    std::size_t budget_ = std::size_t{32} << 20;
    std::size_t kept_ = 0;
    std::uint64_t frame_ = 0;
    std::atomic<int> underWay_{0};
};

} // namespace woolly
