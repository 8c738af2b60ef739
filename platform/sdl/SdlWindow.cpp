#include "platform/sdl/SdlWindow.h"

#include "platform/core/Engine.h"
#include "platform/core/StartProfile.h"
#include "platform/input/Application.h"
#include "platform/input/Input.h"
#include "platform/render/FrameRasterizer.h"
#include "platform/sdl/SdlDrawer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

namespace woolly {

namespace {

// Whether a renderer may find a graphics card: on Linux a GPU shows as a DRM render node. A
// renderer chosen by name (SDL_RENDER_DRIVER) is always tried.
bool hasGraphicsDevice() {
    if (const char* asked = SDL_getenv("SDL_RENDER_DRIVER"); asked && *asked) return true;
#if defined(__linux__)
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
#else
    return true;
#endif
}

// Whether the current renderer is SDL's GL one on a software GL (a render node without a
// driver for it).
bool drawsOnSoftwareGl() {
    if (const char* asked = SDL_getenv("SDL_RENDER_DRIVER"); asked && *asked) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString || !SDL_GL_GetCurrentContext()) return false;
    const auto* name = getString(0x1F01); // GL_RENDERER
    if (!name) return false;
    const std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

} // namespace

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    drawer_.reset();
    rasterizer_.reset();
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::open(const std::string& title, int width, int height, std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = std::string("woolly: no display to open a window on (") + SDL_GetError() +
                     "); run with --headless";
        return false;
    }
    videoStarted_ = true;
    // Without a display SDL falls back on drivers that show nothing; only an explicit choice
    // of one (SDL_VIDEODRIVER) is taken as meant.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
        if (error) *error = "woolly: no display to open a window on (no X11 or Wayland); run with --headless";
        return false;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        if (error)
            *error =
                std::string("woolly: cannot open a window (") + SDL_GetError() + "); run with --headless";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 480, 270);
    // Without a graphics card SDL's GL renderers run on a software GL, slower than the game's
    // own rasterizer and slow to start: then the software renderer is taken at once.
    if (hasGraphicsDevice())
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ && drawsOnSoftwareGl()) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        // Its pixels go straight to the window (on X11 shared memory), not through a GL
        // texture on that same software GL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        if (error) *error = std::string("woolly: cannot draw in the window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_RendererInfo info{};
    bool hardware = false;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        hardware = (info.flags & SDL_RENDERER_ACCELERATED) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    }
    // The canvas is letterboxed: SDL maps 1920 x 1080 into the window, bars around it (mouse
    // positions come back in canvas pixels).
    SDL_RenderSetLogicalSize(renderer_, 1920, 1080);
    if (hardware)
        drawer_ = std::make_unique<SdlDrawer>(renderer_);
    else
        rasterizer_ = std::make_unique<FrameRasterizer>();
    return true;
}

Vec2 SdlWindow::toCanvas(float windowX, float windowY) const {
    // Logical size: SDL already gives mouse positions in canvas pixels (y down).
    return {windowX, 1080.0f - windowY};
}

bool SdlWindow::pollEvents(Engine& engine) {
    Input& input = Input::of(engine);
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = true;
                input.push({PointerEvent::Kind::Down,
                            toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                input.push({PointerEvent::Kind::Move,
                            toCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = false;
                input.push({PointerEvent::Kind::Up,
                            toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // With a logical size SDL gives touches as 0..1 of the letterboxed canvas.
            const float px = e.tfinger.x * 1920.0f, py = e.tfinger.y * 1080.0f;
            const auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                              : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                       : PointerEvent::Kind::Move;
            input.push({kind, toCanvas(px, py)});
            break;
        }
        // Minimised, without the focus or sent away by the system: the game stops until it is
        // back and has the focus again.
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised_ = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN)
                minimised_ = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            sentAway_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            sentAway_ = false;
            break;
        case SDL_KEYUP:
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                input.pushBackKey();
            break;
        default:
            break;
        }
    }
    Application::of(engine).setInBackground(engine, minimised_ || !focused_ || sentAway_);
    return open;
}

bool SdlWindow::waitForEvents() {
    return SDL_WaitEventTimeout(nullptr, 250) != 0;
}

void SdlWindow::presentRasterized(const DrawList& list, Color clear) {
    // The letterboxed canvas in window pixels: SDL's viewport for the logical size, scaled.
    SDL_Rect viewport;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(viewport.w) * sx)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(viewport.h) * sy)));
    if (!frameTexture_ || w != frameWidth_ || h != frameHeight_) {
        if (frameTexture_) SDL_DestroyTexture(frameTexture_);
        frameTexture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!frameTexture_) return;
        SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
        frameWidth_ = w, frameHeight_ = h;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frameTexture_, nullptr, &pixels, &pitch) != 0) return;
    rasterizer_->draw(list, clear, static_cast<std::uint8_t*>(pixels), w, h, pitch);
    SDL_UnlockTexture(frameTexture_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlWindow::present(const DrawList& list, Color clear) {
    if (!renderer_) return;
    if (rasterizer_) {
        presentRasterized(list, clear);
    } else if (drawer_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        drawer_->draw(list, clear, 1920, 1080);
        SDL_RenderPresent(renderer_);
    } else {
        return;
    }
    if (!shown_) {
        shown_ = true;
        StartProfile::instance().mark("first frame shown");
    }
}

} // namespace woolly
