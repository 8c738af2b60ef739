#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace woolly {

class Engine;
class FrameRasterizer;
class HeadlessRunner;
class PixelBuffer;
class SceneLibrary;
class SpriteLibrary;

// Sets up drawing, the UI and input for one run of the game: lists the sprites, adds the
// renderer, UI, input and application services to the engine and tells the scene library
// which sprite names exist. A headless run then has it serve the runner's player actions
// (tap, touch, drag, key back, screenshot); a window or a page shows the same engine on its
// own back end. Nothing here needs a display.
class VideoLayer {
  public:
    VideoLayer(Engine& engine, SceneLibrary& library, const std::filesystem::path& assetDir);
    ~VideoLayer();
    VideoLayer(const VideoLayer&) = delete;
    VideoLayer& operator=(const VideoLayer&) = delete;

    // Problems found in the sprite files, one line each ("FILE: /sprites/Name/...: what"):
    // those of listing them, and of the files read by readAllSprites. A file read as a screen
    // first draws it reports its problems as the engine's data errors.
    const std::vector<std::string>& problems() const { return problems_; }
    // Reads every sprite file not read yet (the data check); problems() then covers them all.
    const std::vector<std::string>& readAllSprites();
    const SpriteLibrary& sprites() const { return *sprites_; }

    // Headless: the runner's tap, touch, drag, key back and screenshot actions.
    void hookRunner(HeadlessRunner& runner);
    // Draws the current frame offscreen (1920 x 1080) and writes it as PNG; "" or an error.
    std::string screenshot(const std::string& file);

  private:
    Engine& engine_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::vector<std::string> problems_;
    std::unique_ptr<FrameRasterizer> offscreenDrawer_;
    std::shared_ptr<PixelBuffer> offscreen_;
};

} // namespace woolly
