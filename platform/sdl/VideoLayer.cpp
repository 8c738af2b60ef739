/*
 * Connects the engine's renderer to one of two targets: an offscreen surface for screenshots or a
 * window for live play. Scripted touches and drags become the same pointer events that a window
 * pushes, while a tap goes straight to a button found by name. In a window, each pass of the loop
 * polls events, advances the engine by the measured time and sleeps where vsync does not set the
 * pace. The renderer is given plain pointers to the sprites and the output, so both are taken back
 * before they are destroyed.
 */
#include "platform/sdl/VideoLayer.h"

#include "platform/core/Engine.h"
#include "platform/core/StartProfile.h"
#include "platform/data/SceneLibrary.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/input/Application.h"
#include "platform/input/Input.h"
#include "platform/render/FrameRasterizer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRasters.h"
#include "platform/sdl/SdlDeviceShell.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoftwareFrame.h"
#include "platform/ui/UISystem.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace woolly {

VideoLayer::VideoLayer(Engine& engine, SceneLibrary& library, const std::filesystem::path& assetDir)
    : engine_(engine), sprites_(std::make_unique<SpriteLibrary>()) {
    sprites_->loadFolder(assetDir / "sprites", problems_,
                         [&library](const std::filesystem::path& p) { return library.displayPath(p); });
    Renderer::of(engine).setSprites(sprites_.get());
    UISystem::of(engine);
    Input::of(engine);
    Application::of(engine);
    // The new check wraps the earlier one: sprite names are answered from the loaded sprites,
    // other kinds go to the earlier check, and without one they count as existing.
    auto before = library.assetExistsCheck();
    const SpriteLibrary* sprites = sprites_.get();
    library.setAssetExists([before, sprites](FieldKind kind, const std::string& name) {
        if (kind == FieldKind::Sprite) return sprites->has(name);
        return !before || before(kind, name);
    });
}

VideoLayer::~VideoLayer() {
    // Runs before the members are destroyed, so the renderer does not keep a pointer to freed
    // sprites.
    if (auto* r = engine_.system<Renderer>()) {
        r->setOutput(nullptr);
        r->setSprites(nullptr);
    }
}

std::string VideoLayer::screenshot(const std::string& file) {
    // The surface is made at the first screenshot and reused by later ones. If making it failed,
    // each later call returns the same error.
    if (!offscreen_) offscreen_ = std::make_unique<SoftwareFrame>(1920, 1080);
    if (!offscreen_->ok()) return offscreen_->error();
    DrawList list;
    const Color clear = Renderer::of(engine_).buildFrame(engine_, list);
    offscreen_->draw(list, clear);
    std::string error;
    if (!PngWriter::write(file, *offscreen_->pixels(), &error)) return error;
    return "";
}

void VideoLayer::hookRunner(HeadlessRunner& runner) {
    // Nothing here needs a display; SDL is told so in case anything asks for one.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    using K = ScriptAction::Kind;
    // Most handlers need just the engine; the screenshot handler captures this layer, which must
    // therefore outlive its use by the runner. A handler returns an empty string on success,
    // otherwise the reason it failed.
    Engine& engine = engine_;
    runner.setHandler(K::Tap, [&engine](const ScriptAction& a) -> std::string {
        UISystem& ui = UISystem::of(engine);
        std::string why;
        Button* b = ui.findShownButton(a.name, &why);
        if (!b) return why;
        ui.tapButton(*b);
        return "";
    });
    runner.setHandler(K::Touch, [&engine](const ScriptAction& a) -> std::string {
        Input& in = Input::of(engine);
        // Down and up are both queued before the input is processed, so the whole touch is handled
        // without a frame passing.
        in.push({PointerEvent::Kind::Down, {a.x1, a.y1}});
        in.push({PointerEvent::Kind::Up, {a.x1, a.y1}});
        UISystem::of(engine).processInput();
        return "";
    });
    runner.setHandler(K::Drag, [&engine, &runner](const ScriptAction& a) -> std::string {
        // Down now, one move a frame for S seconds (at least one frame), up at the end point.
        Input& in = Input::of(engine);
        UISystem& ui = UISystem::of(engine);
        in.push({PointerEvent::Kind::Down, {a.x1, a.y1}});
        ui.processInput();
        const int frames = std::max(1, framesFor(a.seconds, engine.settings().fps));
        // Frames through the runner, so that the time limit and a quit end a long drag too.
        for (int k = 1; k <= frames; ++k) {
            // Starts at k = 1 because the down event already covers the start point. With 4 frames
            // from x 100 to 500 the moves go to 200, 300, 400 and 500, so the last one lands on
            // the end point.
            const float t = static_cast<float>(k) / static_cast<float>(frames);
            in.push({PointerEvent::Kind::Move, {a.x1 + (a.x2 - a.x1) * t, a.y1 + (a.y2 - a.y1) * t}});
            if (!runner.stepFrame()) break;
        }
        // Sent even when the loop broke off early, so the finger is not left down.
        in.push({PointerEvent::Kind::Up, {a.x2, a.y2}});
        ui.processInput();
        return "";
    });
    runner.setHandler(K::KeyBack, [&engine](const ScriptAction&) -> std::string {
        Input::of(engine).pushBackKey();
        return "";
    });
    runner.setHandler(K::Screenshot,
                      [this](const ScriptAction& a) -> std::string { return screenshot(a.name); });
}

std::string VideoLayer::displayProblem() {
#if defined(__linux__)
    // A variable that is set but empty counts as not set.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
        return "woolly: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); run "
               "with "
               "--headless";
#endif
    return "";
}

int VideoLayer::playInWindow(const std::string& firstScene, const WindowOptions& options) {
    StartProfile& profile = StartProfile::instance();
    SdlWindow window;
    std::string error;
    if (!window.open("Woolly Road", options.width, options.height, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    profile.mark(window.rasterized() ? "window (drawn by the game)" : "window (drawn by SDL)");
    Application::of(engine_).setShell(std::make_unique<SdlDeviceShell>());
    // The window is a local of this function, so the output must be cleared again before
    // returning.
    Renderer::of(engine_).setOutput(&window);
    engine_.startWith(firstScene);
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    // Taken after the first scene has started, so the time spent starting it is not part of the
    // first step.
    Uint64 last = SDL_GetPerformanceCounter();
    bool awake = false;
    SDL_EnableScreenSaver();
    std::vector<double> frameMs;
    while (!engine_.quitRequested()) {
        // Events come before the frame is advanced, so that frame already sees them.
        if (!window.pollEvents(engine_)) {
            Application::quitOn(engine_);
            break;
        }
        // SDL is called just when the wish changes; the starting value false matches the screen
        // saver being enabled above.
        if (engine_.clock().keepScreenAwake() != awake) {
            awake = engine_.clock().keepScreenAwake();
            awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // Measured from the start of one pass to the start of the next, so it includes any sleep
        // in between.
        const double dt = static_cast<double>(now - last) / ticksPerSecond;
        last = now;
        const std::int64_t presented = Renderer::of(engine_).framesDrawn();
        engine_.advanceFrame(dt);
        // A frame held back (its scene's art still being made) has no vsync to wait on.
        const bool held = Renderer::of(engine_).framesDrawn() == presented;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        // Without profiling only the first frame's time is stored, which keeps the list from
        // growing during a long game.
        if (options.profileFrames || frameMs.empty()) frameMs.push_back(spent * 1000);
        if (options.exitAfterFirstFrame) break;
        // Without vsync (or when the game asks for fewer frames), wait out the frame.
        const int target = std::max(1, engine_.clock().targetFrameRate());
        // What is left of the frame's share: at a target of 30 a frame has 33.3 ms, so after 10 ms
        // of work 23.3 ms remain and the delay, cut to whole milliseconds, is 23. A frame that
        // overran gives a negative wait and no delay.
        const double wait = 1.0 / target - spent;
        if ((!window.vsync() || target < 60 || held) && wait > 0.001)
            SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    Renderer::of(engine_).setOutput(nullptr);
    // Needs at least two times, since dropping the first must leave one to report.
    if (options.profileFrames && frameMs.size() > 1) {
        // The first frame loads the first scene: it is left out.
        std::vector<double> sorted(frameMs.begin() + 1, frameMs.end());
        // The figures are read by position in the sorted list: of 100 times the median is at index
        // 50 and the 90th percentile at index 90. Both indices stay below the size, even with a
        // single entry.
        std::sort(sorted.begin(), sorted.end());
        std::printf("frames: %zu at %dx%d, median %.2f ms, 90th percentile %.2f ms, slowest %.2f ms (%s)\n",
                    sorted.size(), options.width, options.height, sorted[sorted.size() / 2],
                    sorted[sorted.size() * 9 / 10], sorted.back(),
                    window.rasterized() ? "drawn by the game" : "drawn by SDL");
        const Renderer& renderer = Renderer::of(engine_);
        std::printf("memory: sprite rasters %.1f MB (cap %.0f MB), the drawer's copies %.1f MB; %lld frames "
                    "held while rasters were made\n",
                    static_cast<double>(SpriteRasters::instance().bytesKept()) / (1 << 20),
                    static_cast<double>(SpriteRasters::instance().budget()) / (1 << 20),
                    window.rasterizer() ? static_cast<double>(window.rasterizer()->bytesKept()) / (1 << 20)
                                        : 0.0,
                    static_cast<long long>(renderer.framesHeld()));
    }
    return 0;
}

} // namespace woolly
