/*
 * Checks for a display, then runs the engine in an SDL window on the calling thread until the game
 * quits or the window closes. Each turn handles window events, measures the real time since the
 * last turn, advances the engine by it and, where the display does not set the pace, sleeps until
 * the next frame is due. Frame times gathered on the way feed an optional report printed after the
 * loop.
 */
#include "platform/sdl/SdlRunLoop.h"

#include "platform/core/Engine.h"
#include "platform/core/StartProfile.h"
#include "platform/input/Application.h"
#include "platform/render/FrameRasterizer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRasters.h"
#include "platform/sdl/SdlDeviceShell.h"
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace woolly {

namespace {
// Processor time of the whole process, every thread together.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
} // namespace

std::string SdlRunLoop::displayProblem() {
#if defined(__linux__)
    // A variable set to an empty string counts as not set.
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

int SdlRunLoop::playInWindow(Engine& engine, const std::string& firstScene, const WindowOptions& options) {
    StartProfile& profile = StartProfile::instance();
    SdlWindow window;
    std::string error;
    if (!window.open("Woolly Road", options.width, options.height, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    profile.mark(window.rasterized() ? "window (drawn by the game)" : "window (drawn by SDL)");
    Application::of(engine).setShell(std::make_unique<SdlDeviceShell>());
    // The renderer holds a plain pointer to this local window, so it is cleared after the loop,
    // before the window is destroyed.
    Renderer::of(engine).setOutput(&window);
    engine.startWith(firstScene);
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool awake = false;
    // SDL keeps the screen saver off by default; turning it on here matches awake being false,
    // since the loop calls SDL only on a change.
    SDL_EnableScreenSaver();
    std::vector<double> frameMs;
    // The steady figures start after the first frame (which loads the first scene).
    Uint64 steadyFrom = 0;
    double cpuFrom = 0;
    auto nextFrame = std::chrono::steady_clock::now();
    while (!engine.quitRequested()) {
        if (!window.pollEvents(engine)) {
            Application::quitOn(engine);
            break;
        }
        if (Application::of(engine).inBackground()) {
            // No frame, no game time: the next frame follows the last one as if no time passed.
            window.waitForEvents();
            // Without this, the first frame after coming back would get the whole time away as its
            // dt.
            last = SDL_GetPerformanceCounter();
            continue;
        }
        if (engine.clock().keepScreenAwake() != awake) {
            awake = engine.clock().keepScreenAwake();
            awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / ticksPerSecond;
        last = now;
        // Compared again after the advance: an unchanged count means this turn drew no frame.
        const std::int64_t presented = Renderer::of(engine).framesDrawn();
        engine.advanceFrame(dt);
        // A frame held back (its scene's art still being made) has no vsync to wait on.
        const bool held = Renderer::of(engine).framesDrawn() == presented;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
        // The first frame is recorded even without profiling, so entry 0 is the one the report
        // drops and the list otherwise stays at one entry.
        if (options.profileFrames || frameMs.empty()) frameMs.push_back(spent * 1000);
        if (options.exitAfterFirstFrame) break;
        if (steadyFrom == 0) {
            steadyFrom = SDL_GetPerformanceCounter();
            cpuFrom = processCpuSeconds();
        }
        // Without vsync (or when the game asks for fewer frames), the frames keep to a clock
        // of their own at the target rate: each starts one period after the one before, and
        // after a hitch of more than a period the count starts again from now.
        const int target = std::max(1, engine.clock().targetFrameRate());
        if (!window.vsync() || target < 60 || held) {
            const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(1.0 / target));
            nextFrame += period;
            const auto done = std::chrono::steady_clock::now();
            // At 60 frames a second the period is about 16.7 ms. A frame 10 ms late keeps its due
            // time, so the sleep returns at once and the next frames catch up; one 20 ms late
            // restarts the count.
            if (nextFrame + period < done)
                nextFrame = done;
            else
                std::this_thread::sleep_until(nextFrame);
        } else {
            // Keeps the due time current while vsync sets the pace, so a later switch to sleeping
            // does not start from an old one.
            nextFrame = std::chrono::steady_clock::now();
        }
    }
    Renderer::of(engine).setOutput(nullptr);
    // More than one entry means at least one steady frame, so the indexing and divisions below
    // have something to work on.
    if (options.profileFrames && frameMs.size() > 1) {
        // The first frame loads the first scene: it is left out.
        std::vector<double> sorted(frameMs.begin() + 1, frameMs.end());
        std::sort(sorted.begin(), sorted.end());
        std::printf("frames: %zu at %dx%d, median %.2f ms, 90th percentile %.2f ms, slowest %.2f ms (%s)\n",
                    sorted.size(), options.width, options.height, sorted[sorted.size() / 2],
                    sorted[sorted.size() * 9 / 10], sorted.back(),
                    window.rasterized() ? "drawn by the game" : "drawn by SDL");
        const double wall = static_cast<double>(SDL_GetPerformanceCounter() - steadyFrom) / ticksPerSecond;
        // Counts all threads, so the share of one core can pass 100 %. The wall time it is divided
        // by includes sleeps and time in the background.
        const double cpu = processCpuSeconds() - cpuFrom;
        std::printf("cpu: %.3f ms a frame, %.1f %% of one core (%zu frames in %.2f s of wall time, %.3f s of "
                    "processor time)\n",
                    cpu * 1000 / static_cast<double>(sorted.size()), 100 * cpu / wall, sorted.size(), wall,
                    cpu);
        // The rasterizer is null when SDL draws, and the pixel check keeps the division from being
        // by zero.
        if (const FrameRasterizer* r = window.rasterizer(); r && r->pixelsShown() > 0)
            std::printf("drawn: %.1f %% of the frames' pixels drawn again (%llu frames)\n",
                        100.0 * static_cast<double>(r->pixelsDrawn()) / static_cast<double>(r->pixelsShown()),
                        static_cast<unsigned long long>(r->framesCounted()));
        const Renderer& renderer = Renderer::of(engine);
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
