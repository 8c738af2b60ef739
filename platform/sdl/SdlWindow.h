#pragma once

#include "platform/render/Renderer.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace woolly {

class Engine;
class FrameRasterizer;
class SdlDrawer;

// The game's window: landscape 16:9, resizable, the 1920 x 1080 canvas letterboxed into it,
// drawn with vsync. Mouse buttons and touches become finger events in canvas units; Escape
// and the phone's back key are the back key; closing the window quits the game.
//
// With a hardware renderer the frame's triangles go to SDL. Without one (SDL's software
// renderer) the game's own rasterizer draws the frame, on every usable core, into one
// streaming texture the size of the letterboxed canvas in pixels, which is then copied to the
// window as it is: at 1920 x 1080 the picture is the headless screenshot of the same frame.
class SdlWindow : public RenderOutput {
  public:
    SdlWindow();
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with one line in `error` when there is no display to open a window on.
    bool open(const std::string& title, int width, int height, std::string* error);
    bool vsync() const { return vsync_; }
    // True when the game's rasterizer draws the frames (no hardware renderer).
    bool rasterized() const { return rasterizer_ != nullptr; }
    // The game's rasterizer, when it draws the frames.
    const FrameRasterizer* rasterizer() const { return rasterizer_.get(); }
    // Hands the events since the last call to the engine's input, and tells the app when the
    // window goes to the background (minimised or without the focus) or comes back; false when
    // the window was closed.
    bool pollEvents(Engine& engine);
    // Sleeps until an event comes (at most a quarter of a second).
    bool waitForEvents();
    void present(const DrawList& list, Color clear) override;

  private:
    Vec2 toCanvas(float windowX, float windowY) const;
    void presentRasterized(const DrawList& list, Color clear);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
    std::unique_ptr<FrameRasterizer> rasterizer_;
    SDL_Texture* frameTexture_ = nullptr;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool vsync_ = false;
    bool videoStarted_ = false;
    bool mouseDown_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool sentAway_ = false;
    bool shown_ = false; // a frame has been presented
};

} // namespace woolly
