#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/PixelBuffer.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace woolly {

class FrameRasterizer;

// Draws a frame into memory (no display needed): screenshots of headless runs, and the
// benchmarks. The frame is drawn by the game's own rasterizer straight into an SDL surface;
// the SDL software renderer on that surface is there for whoever wants to draw with SDL too.
class SoftwareFrame {
  public:
    SoftwareFrame(int width, int height);
    ~SoftwareFrame();
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    void draw(const DrawList& list, Color clear);
    // A copy of what was drawn.
    std::shared_ptr<PixelBuffer> pixels() const;
    SDL_Renderer* renderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_;
    int height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameRasterizer> drawer_;
    std::string error_;
};

} // namespace woolly
