#pragma once

#include "platform/input/Input.h"
#include "platform/web/WebCanvas.h"
#include "platform/web/WebGlCanvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace woolly {

class Engine;
class WebAudioBackend;

// The game running in a browser page, one frame per animation frame of the browser. The page
// script hands over the finger (pointer and touch events already in canvas units) and the back
// key (Escape, or the browser's back button); they reach the UI before the next frame, the way
// the headless runner's touches do. With a fixed step every frame is exactly 1/60 s of game
// time whatever the browser's pace, so a browser test sees the same frames as a headless run.
class WebPage {
  public:
    struct FrameStats {
        std::int64_t frames = 0;
        double meanMs = 0, p50Ms = 0, p95Ms = 0, maxMs = 0;
    };

    WebPage(Engine& engine, WebAudioBackend* audio);
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    // The page that is running (the browser's events go to it), or nullptr.
    static WebPage* current() { return current_; }

    // How the frames are drawn: by WebGL2 where the browser has it on a GPU, else by the
    // game's rasterizer whole (Best); always by WebGL2 where there is one, even drawn by the
    // browser in software (Gpu: tests, which compare it with the software path); always by
    // the rasterizer (Software, the reference).
    enum class Drawing { Best, Gpu, Software };
    // Starts the game at `firstScene` and returns; the browser then calls the frames.
    void run(const std::string& firstScene, bool fixedStep, Drawing drawing = Drawing::Best);
    // Whether the GPU places the frames.
    bool drawnByGpu() const { return gl_ != nullptr; }
    const WebGlCanvas* gpuCanvas() const { return gl_.get(); }

    void pointer(PointerEvent::Kind kind, Vec2 canvasPoint);
    void back() { backPending_ = true; }
    // The page hidden or shown again: the app goes to the background or comes back.
    void setHidden(bool hidden);
    // Time spent in each frame (game, drawing and handing the picture to the canvas) since the
    // stats were last cleared.
    FrameStats stats() const;
    void clearStats() { frameMs_.clear(); }

    // For a browser test: after each frame `condition` is asked, and once it holds the game
    // stops (no frames pass, the picture stays) until `release`. The finger events that come
    // meanwhile reach the UI before the next frame.
    void holdWhen(std::function<bool()> condition) { holdCondition_ = std::move(condition); }
    bool held() const { return held_; }
    void release() { held_ = false; }

  private:
    static void frameThunk(void* self);
    void frame();

    static WebPage* current_;
    Engine& engine_;
    WebAudioBackend* audio_;
    WebCanvas canvas_;
    std::unique_ptr<WebGlCanvas> gl_;
    std::vector<PointerEvent> pending_;
    bool backPending_ = false;
    bool fixedStep_ = false;
    bool awake_ = false;
    double last_ = 0;
    double owed_ = 0;
    std::vector<double> frameMs_;
    std::function<bool()> holdCondition_;
    bool held_ = false;
};

} // namespace woolly
