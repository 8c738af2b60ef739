/*
 * Runs the game from the browser's animation frames. run() sets up the shell, the output and the
 * first scene, then hands frame() to the browser's loop and returns. Pointer events from the
 * page's script come in through the exported functions, which find the page by a static pointer,
 * and wait in a queue until a frame passes them on before the game advances. While the page is
 * hidden or held, the time that goes by is kept from the game.
 */
#include "platform/web/WebPage.h"

#include "platform/core/Engine.h"
#include "platform/input/Application.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UISystem.h"
#include "platform/web/WebAudioBackend.h"
#include "platform/web/WebDeviceShell.h"

#include <algorithm>
#include <emscripten.h>
#include <numeric>

namespace woolly {

namespace {

// clang-format off
EM_JS(void, webKeepAwake, (int on), {
    if (!navigator.wakeLock) return;
    if (on) {
        // The lock arrives later, through a promise; a refusal is ignored and the game goes on
        // without it.
        navigator.wakeLock.request("screen").then(l => { Module.woollyWakeLock = l; }).catch(() => {});
    } else if (Module.woollyWakeLock) {
        Module.woollyWakeLock.release();
        Module.woollyWakeLock = null;
    }
});
// clang-format on

// The page hidden (the phone locked, another app or tab) or gone into the browser's page cache,
// and back.
// clang-format off
EM_JS(void, webWatchVisibility, (), {
    const tell = hidden => { if (Module.calledRun) Module._woolly_visibility(hidden ? 1 : 0); };
    document.addEventListener("visibilitychange", () => tell(document.visibilityState === "hidden"));
    window.addEventListener("pagehide", () => tell(true));
    window.addEventListener("pageshow", () => tell(document.visibilityState === "hidden"));
});
// clang-format on

// clang-format off
EM_JS(void, webGameEnded, (), {
    if (Module.onGameEnded) Module.onGameEnded();
});
// clang-format on

} // namespace

WebPage* WebPage::current_ = nullptr;

WebPage::WebPage(Engine& engine, WebAudioBackend* audio) : engine_(engine), audio_(audio) {
    current_ = this;
}

WebPage::~WebPage() {
    // A page made later may have taken the place; it is then left alone.
    if (current_ == this) current_ = nullptr;
    // The renderer was given a plain pointer to an output this page owns, so it is taken back
    // before the members are destroyed.
    Renderer::of(engine_).setOutput(nullptr);
}

void WebPage::run(const std::string& firstScene, bool fixedStep, Drawing drawing) {
    fixedStep_ = fixedStep;
    Application::of(engine_).setShell(std::make_unique<WebDeviceShell>());
    // Only Drawing::Gpu accepts a WebGL drawn in software. When open() gives none, the software
    // canvas is used.
    if (drawing != Drawing::Software) gl_ = WebGlCanvas::open(drawing == Drawing::Gpu);
    if (gl_)
        Renderer::of(engine_).setOutput(gl_.get());
    else
        Renderer::of(engine_).setOutput(&canvas_);
    engine_.startWith(firstScene);
    // Read after the first scene has started, so that its loading time is not part of the first
    // step.
    last_ = emscripten_get_now();
    webWatchVisibility();
    // The browser's animation frames; main returns and the page keeps running.
    emscripten_set_main_loop_arg(&WebPage::frameThunk, this, 0, 0);
}

void WebPage::pointer(PointerEvent::Kind kind, Vec2 canvasPoint) {
    pending_.push_back({kind, canvasPoint});
}

void WebPage::frameThunk(void* self) {
    static_cast<WebPage*>(self)->frame();
}

void WebPage::setHidden(bool hidden) {
    Application::of(engine_).setInBackground(engine_, hidden);
    // Browsers hold back animation frames of a hidden page, so frame() may not have moved this
    // along.
    if (!hidden) last_ = emscripten_get_now();
}

void WebPage::frame() {
    const double now = emscripten_get_now();
    if (Application::of(engine_).inBackground()) {
        // No frame and no game time; the next frame follows the last one as if none had passed.
        last_ = now;
        owed_ = 0;
        return;
    }
    if (held_) {
        // Still the same frame; drawn again only when the canvas was resized meanwhile.
        last_ = now;
        if (gl_ ? gl_->resized() : canvas_.resized()) Renderer::of(engine_).draw(engine_);
        return;
    }
    double dt = (now - last_) / 1000.0;
    last_ = now;
    if (fixedStep_) {
        dt = 1.0 / engine_.settings().fps;
    } else {
        // When the game asks for fewer frames than the display gives, skip animation frames.
        const int target = std::max(1, engine_.clock().targetFrameRate());
        owed_ += dt;
        // At a target of 30 a frame is due from 0.0293 s: on a 60 Hz display the first 0.0167 s
        // are skipped, and the second animation frame runs with 0.0333 s. The 4 ms allow for one
        // that comes slightly early.
        if (target < 60 && owed_ < 1.0 / target - 0.004) return;
        dt = owed_;
        owed_ = 0;
    }
    // Comes after the skipping above, so events stay queued until a frame really runs.
    if (!pending_.empty() || backPending_) {
        Input& input = Input::of(engine_);
        for (const PointerEvent& e : pending_)
            input.push(e);
        pending_.clear();
        if (backPending_) input.pushBackKey();
        backPending_ = false;
        UISystem::of(engine_).processInput();
    }
    if (engine_.clock().keepScreenAwake() != awake_) {
        awake_ = engine_.clock().keepScreenAwake();
        webKeepAwake(awake_ ? 1 : 0);
    }
    engine_.advanceFrame(dt);
    frameMs_.push_back(emscripten_get_now() - now);
    if (holdCondition_ && holdCondition_()) {
        // Dropped so that it is not asked again; from the next call on, frame() returns before the
        // game advances.
        holdCondition_ = nullptr;
        held_ = true;
    }
    if (audio_) audio_->prepareNext();
    if (engine_.quitRequested()) {
        emscripten_cancel_main_loop();
        Renderer::of(engine_).setOutput(nullptr);
        webGameEnded();
    }
}

WebPage::FrameStats WebPage::stats() const {
    FrameStats s;
    s.frames = static_cast<std::int64_t>(frameMs_.size());
    if (frameMs_.empty()) return s;
    std::vector<double> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    s.meanMs = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    // For an even number this is the upper of the middle two: of 4 frames, the third.
    s.p50Ms = sorted[sorted.size() / 2];
    s.p95Ms = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    s.maxMs = sorted.back();
    return s;
}

} // namespace woolly

// The page script's way in.
extern "C" {

EMSCRIPTEN_KEEPALIVE void woolly_pointer(int kind, float x, float y) {
    using K = woolly::PointerEvent::Kind;
    // Kinds other than 0 and 2 count as a move; with no page the event is dropped.
    if (auto* page = woolly::WebPage::current())
        page->pointer(kind == 0 ? K::Down : (kind == 2 ? K::Up : K::Move), {x, y});
}

EMSCRIPTEN_KEEPALIVE void woolly_back() {
    if (auto* page = woolly::WebPage::current()) page->back();
}

EMSCRIPTEN_KEEPALIVE void woolly_visibility(int hidden) {
    if (auto* page = woolly::WebPage::current()) page->setHidden(hidden != 0);
}
}
