#pragma once

#include "platform/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace woolly {

class Engine;
class FrameRasterizer;
class SdlDrawer;

// The game's window: landscape 16:9, resizable, the 1920 x 1080 canvas letterboxed into it,
// drawn with vsync. Mouse buttons and touches become finger events in canvas units; Escape
// and the phone's back key are the back key; closing the window quits the game.
//
// With a hardware renderer the frame's triangles go to SDL, and presenting waits for the
// display. Without one the game's own rasterizer draws the frame, on every usable core, into
// memory the size of the letterboxed canvas in pixels that keeps the last frame: only the
// tiles that changed are drawn again and copied into the window's own surface (no SDL
// renderer), and a frame where nothing changed copies nothing. At 1920 x 1080 the picture is
// the headless screenshot of the same frame. Such a window cannot wait for the display
// (vsync() is false): the game loop paces it.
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
    // The game's own drawing shows the canvas at the window's size; SDL's renderer scales it.
    float pixelsPerCanvasPixel() const override {
        return rasterizer_ && place_.w > 0 ? static_cast<float>(place_.w) / 1920.0f : 1.0f;
    }

  private:
    Vec2 toCanvas(float windowX, float windowY) const;
    void presentRasterized(const DrawList& list, Color clear);
    // Where the canvas lies in the window's surface (letterboxed), in pixels.
    struct Place {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Place&) const = default;
    };
    Place placeIn(int width, int height) const;
    void copyToSurface(SDL_Surface* surface, int x0, int y0, int x1, int y1) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
    std::unique_ptr<FrameRasterizer> rasterizer_;
    // The game's rasterizer: the last frame drawn, the canvas's place in the surface (and the
    // window size that mouse positions are given in), whether the whole surface is to be drawn
    // again (new, resized, uncovered).
    std::vector<std::uint32_t> frame_;
    Place place_;
    int windowWidth_ = 0, windowHeight_ = 0;
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    bool wholeSurface_ = true;
    std::vector<SDL_Rect> updated_;
    bool vsync_ = false;
    bool videoStarted_ = false;
    bool mouseDown_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    bool sentAway_ = false;
    bool shown_ = false; // a frame has been presented
};

} // namespace woolly
