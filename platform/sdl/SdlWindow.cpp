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
#include <cstring>
#include <filesystem>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // own rasterizer and slow to start: then the game draws into the window's surface.
    if (hasGraphicsDevice())
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info{};
    bool hardware = false;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        hardware = (info.flags & SDL_RENDERER_ACCELERATED) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    }
    if (renderer_ && (!hardware || drawsOnSoftwareGl())) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (renderer_) {
        // The canvas is letterboxed: SDL maps 1920 x 1080 into the window, bars around it
        // (mouse positions come back in canvas pixels).
        SDL_RenderSetLogicalSize(renderer_, 1920, 1080);
        drawer_ = std::make_unique<SdlDrawer>(renderer_);
        return true;
    }
    // The surface's pixels go straight to the window (on X11 shared memory), not through a GL
    // texture on a software GL. Nothing waits for the display here.
    vsync_ = false;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        if (error) *error = std::string("woolly: cannot draw in the window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    surfaceWidth_ = surface->w, surfaceHeight_ = surface->h;
    place_ = placeIn(surface->w, surface->h);
    rasterizer_ = std::make_unique<FrameRasterizer>();
    return true;
}

SdlWindow::Place SdlWindow::placeIn(int width, int height) const {
    // The largest 16:9 rectangle that fits, centred, as SDL's logical size places it.
    const float scale = std::min(static_cast<float>(width) / 1920.0f, static_cast<float>(height) / 1080.0f);
    Place p;
    p.w = std::clamp(static_cast<int>(std::lround(1920.0f * scale)), 1, std::max(1, width));
    p.h = std::clamp(static_cast<int>(std::lround(1080.0f * scale)), 1, std::max(1, height));
    p.x = (width - p.w) / 2;
    p.y = (height - p.h) / 2;
    return p;
}

Vec2 SdlWindow::toCanvas(float windowX, float windowY) const {
    // With a logical size SDL already gives mouse positions in canvas pixels (y down).
    if (!rasterizer_) return {windowX, 1080.0f - windowY};
    // Mouse positions are in window units, which may differ from the surface's pixels.
    const float kx =
        windowWidth_ > 0 ? static_cast<float>(surfaceWidth_) / static_cast<float>(windowWidth_) : 1.0f;
    const float ky =
        windowHeight_ > 0 ? static_cast<float>(surfaceHeight_) / static_cast<float>(windowHeight_) : 1.0f;
    const float x =
        (windowX * kx - static_cast<float>(place_.x)) * 1920.0f / static_cast<float>(std::max(1, place_.w));
    const float y =
        (windowY * ky - static_cast<float>(place_.y)) * 1080.0f / static_cast<float>(std::max(1, place_.h));
    return {x, 1080.0f - y};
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
            // With a logical size SDL gives touches as 0..1 of the letterboxed canvas, else of
            // the window.
            const float px =
                rasterizer_ ? e.tfinger.x * static_cast<float>(windowWidth_) : e.tfinger.x * 1920.0f;
            const float py =
                rasterizer_ ? e.tfinger.y * static_cast<float>(windowHeight_) : e.tfinger.y * 1080.0f;
            const auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                              : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                       : PointerEvent::Kind::Move;
            input.push({kind, toCanvas(px, py)});
            break;
        }
        // Minimised, without the focus or sent away by the system: the game stops until it is
        // back and has the focus again. A new size, or a window uncovered or shown again: its
        // surface is drawn whole.
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised_ = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN)
                minimised_ = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                wholeSurface_ = true;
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

// The frame's pixels (bytes R G B A) into the surface's own format, the rectangle x0..x1, y0..y1
// of the frame at the canvas's place.
void SdlWindow::copyToSurface(SDL_Surface* surface, int x0, int y0, int x1, int y1) const {
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    const std::uint32_t* from = frame_.data() + static_cast<std::size_t>(y0) * place_.w + x0;
    auto* to = static_cast<std::uint8_t*>(surface->pixels) +
               static_cast<std::ptrdiff_t>(place_.y + y0) * surface->pitch + (place_.x + x0) * 4;
    const Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_XBGR8888) {
        for (int y = 0; y < h; ++y)
            std::memcpy(to + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                        from + static_cast<std::size_t>(y) * place_.w, static_cast<std::size_t>(w) * 4);
    } else if (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) {
        // Red and blue change places (the frame is opaque).
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* src = from + static_cast<std::size_t>(y) * place_.w;
            auto* dst =
                reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(y) * surface->pitch);
            int x = 0;
#if defined(__SSE2__)
            const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xff00ff00u));
            const __m128i low = _mm_set1_epi32(0xff);
            for (; x + 4 <= w; x += 4) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
                const __m128i swapped = _mm_or_si128(
                    _mm_or_si128(_mm_and_si128(p, greenAlpha), _mm_slli_epi32(_mm_and_si128(p, low), 16)),
                    _mm_and_si128(_mm_srli_epi32(p, 16), low));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), swapped);
            }
#endif
            for (; x < w; ++x) {
                const std::uint32_t p = src[x];
                dst[x] = (p & 0xff00ff00u) | (p & 0xffu) << 16 | (p >> 16 & 0xffu);
            }
        }
    } else {
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, from, place_.w * 4, format, to, surface->pitch);
    }
}

void SdlWindow::presentRasterized(const DrawList& list, Color clear) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->w <= 0 || surface->h <= 0) return;
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    surfaceWidth_ = surface->w, surfaceHeight_ = surface->h;
    const Place place = placeIn(surface->w, surface->h);
    if (!(place == place_) || frame_.empty()) {
        place_ = place;
        // Only when the size changes: the frame's memory is kept from frame to frame.
        frame_.assign(static_cast<std::size_t>(place.w) * static_cast<std::size_t>(place.h), 0);
        wholeSurface_ = true;
    }
    if (wholeSurface_) rasterizer_->forgetKept();
    const auto& changed = rasterizer_->drawChanges(
        list, clear, reinterpret_cast<std::uint8_t*>(frame_.data()), place_.w, place_.h, place_.w * 4);
    if (!wholeSurface_ && changed.empty()) return; // nothing new to show
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    updated_.clear();
    if (wholeSurface_) {
        // The bars around the canvas, then all of it.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        copyToSurface(surface, 0, 0, place_.w, place_.h);
    } else {
        for (const auto& r : changed) {
            copyToSurface(surface, r.x0, r.y0, r.x1, r.y1);
            updated_.push_back({place_.x + r.x0, place_.y + r.y0, r.x1 - r.x0, r.y1 - r.y0});
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (wholeSurface_)
        SDL_UpdateWindowSurface(window_);
    else
        SDL_UpdateWindowSurfaceRects(window_, updated_.data(), static_cast<int>(updated_.size()));
    wholeSurface_ = false;
}

void SdlWindow::present(const DrawList& list, Color clear) {
    if (rasterizer_) {
        presentRasterized(list, clear);
    } else if (drawer_ && renderer_) {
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
