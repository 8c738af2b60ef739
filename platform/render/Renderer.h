#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/LiveList.h"
#include "platform/render/DrawList.h"
#include "platform/render/SafeArea.h"

#include <vector>

namespace woolly {

class Camera;
class Engine;
class SpriteLibrary;
class SpriteRenderer;

// Where finished frames go: a window, or nothing at all in headless runs.
class RenderOutput {
  public:
    virtual ~RenderOutput() = default;
    // `list` is sorted and entirely in canvas units; `clear` is the background colour.
    virtual void present(const DrawList& list, Color clear) = 0;
    // How many of its pixels show one canvas pixel across (2 for 3840 x 2160): the art is
    // rasterized for that many.
    virtual float pixelsPerCanvasPixel() const { return 1; }
};

// Gathers one frame from the sprite renderers, the UI and every registered draw source, and
// hands it to the output. Without an output (headless) nothing is gathered each frame, so a
// headless run keeps the same state and timing as a window; buildFrame is called on demand
// for screenshots.
//
// With an output, a new scene's sprite rasters are asked for as soon as its objects are made,
// and made on worker threads (SpriteRasters). Until those its first frame needs are ready,
// the output keeps showing the last frame presented (the scene before, or the splash) while
// the game goes on; after `kMostHeldSeconds` of that, or when nothing was shown yet, the frame
// waits for its rasters instead. Once a frame of the scene is shown, nothing is held.
class Renderer : public EngineSystem {
  public:
    static constexpr float kCanvasWidth = 1920;
    static constexpr float kCanvasHeight = 1080;

    // The engine's renderer, added on first use.
    static Renderer& of(Engine& engine);

    void setSprites(const SpriteLibrary* sprites) { sprites_ = sprites; }
    const SpriteLibrary* sprites() const { return sprites_; }
    void addSource(DrawSource* source);
    void removeSource(DrawSource* source);
    void setOutput(RenderOutput* output) { output_ = output; }
    RenderOutput* output() const { return output_; }

    // How many output pixels show one canvas pixel (1 without an output): sprites and text are
    // rasterized at that density, and the raster cache and the largest raster grow with the
    // screen's pixels.
    float outputScale() const;

    // The whole frame in drawing order, in canvas units (world commands mapped through the
    // main camera). Returns the background colour.
    Color buildFrame(Engine& engine, DrawList& out);
    void draw(Engine& engine) override;
    void sceneChanged(Engine& engine) override;

    static constexpr double kMostHeldSeconds = 0.5;
    // The sprite rasters' cache at 1920 x 1080 and below.
    static constexpr std::size_t kRasterBudget = std::size_t{32} << 20;

    std::int64_t framesDrawn() const { return framesDrawn_; }
    // Frames not presented because their rasters were still being made.
    std::int64_t framesHeld() const { return framesHeld_; }

    // Where the game's own picture goes (the main camera's frame, screen canvases). Set at
    // start-up, before the first scene's objects are made.
    const SafeArea& safeArea() const { return safeArea_; }
    void setSafeArea(const SafeArea& area) { safeArea_ = area; }

    // The live sprite renderers and cameras (they join and leave as they go live and stop).
    LiveList<SpriteRenderer>& spriteRenderers() { return spriteRenderers_; }
    LiveList<Camera>& cameras() { return cameras_; }
    const LiveList<Camera>& cameras() const { return cameras_; }

  private:
    LiveList<SpriteRenderer> spriteRenderers_;
    LiveList<Camera> cameras_;
    const SpriteLibrary* sprites_ = nullptr;
    std::vector<DrawSource*> sources_;
    RenderOutput* output_ = nullptr;
    DrawList frame_;
    std::int64_t framesDrawn_ = 0;
    std::int64_t framesHeld_ = 0;
    double heldFrom_ = -1;    // when the frames held in a row began (unscaled time), or -1
    bool sceneShown_ = false; // a frame of the current scene has been presented
    float sizedFor_ = 0;      // the output scale the raster cache is sized for (0: none yet)
    SafeArea safeArea_;
};

} // namespace woolly
