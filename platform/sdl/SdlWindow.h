#pragma once

#include "platform/render/Renderer.h"

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace woolly {

class Engine;
class SdlDrawer;

// The game's window: landscape 16:9, resizable, the 1920 x 1080 canvas letterboxed into it,
// drawn with vsync. Mouse buttons and touches become finger events in canvas units; Escape
// and the phone's back key are the back key; closing the window quits the game.
class SdlWindow : public RenderOutput {
  public:
    SdlWindow();
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with one line in `error` when there is no display to open a window on.
    bool open(const std::string& title, std::string* error);
    bool vsync() const { return vsync_; }
    // Hands the events since the last call to the engine's input; false when the window was
    // closed.
    bool pollEvents(Engine& engine);
    void present(const DrawList& list, Color clear) override;

  private:
    Vec2 toCanvas(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
    bool vsync_ = false;
    bool videoStarted_ = false;
    bool mouseDown_ = false;
};

} // namespace woolly
