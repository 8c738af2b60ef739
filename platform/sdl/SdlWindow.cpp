#include "platform/sdl/SdlWindow.h"

#include "platform/core/Engine.h"
#include "platform/input/Application.h"
#include "platform/input/Input.h"
#include "platform/sdl/SdlDrawer.h"

#include <SDL.h>

namespace woolly {

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::open(const std::string& title, std::string* error) {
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
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        if (error)
            *error =
                std::string("woolly: cannot open a window (") + SDL_GetError() + "); run with --headless";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 480, 270);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        if (error) *error = std::string("woolly: cannot draw in the window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // The canvas is letterboxed: SDL scales 1920 x 1080 into the window, bars around it.
    SDL_RenderSetLogicalSize(renderer_, 1920, 1080);
    drawer_ = std::make_unique<SdlDrawer>(renderer_);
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
        case SDL_KEYUP:
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                input.pushBackKey();
            break;
        default:
            break;
        }
    }
    return open;
}

void SdlWindow::present(const DrawList& list, Color clear) {
    if (!renderer_ || !drawer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawer_->draw(list, clear, 1920, 1080);
    SDL_RenderPresent(renderer_);
}

} // namespace woolly
