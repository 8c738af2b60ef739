#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace woolly {

class Engine;
class HeadlessRunner;
class SceneLibrary;
class SoftwareFrame;
class SpriteLibrary;

// Sets up drawing, the UI and input for one run of the game: loads the sprites, adds the
// renderer, UI, input and application services to the engine and tells the scene library
// which sprite names exist. Then either serves the headless runner's player actions (tap,
// touch, drag, key back, screenshot) or plays in a window in real time.
// How the window plays.
struct WindowOptions {
    int width = 1280; // the window's first size in pixels
    int height = 720;
    bool exitAfterFirstFrame = false; // the start profile ends with the first frame shown
    bool profileFrames = false;       // print the frames' times when the game ends
};

class VideoLayer {
  public:
    VideoLayer(Engine& engine, SceneLibrary& library, const std::filesystem::path& assetDir);
    ~VideoLayer();
    VideoLayer(const VideoLayer&) = delete;
    VideoLayer& operator=(const VideoLayer&) = delete;

    // Problems found in the sprite files, one line each ("FILE: /sprites/Name/...: what").
    const std::vector<std::string>& problems() const { return problems_; }
    const SpriteLibrary& sprites() const { return *sprites_; }

    // Headless: the runner's tap, touch, drag, key back and screenshot actions.
    void hookRunner(HeadlessRunner& runner);
    // Draws the current frame offscreen (1920 x 1080) and writes it as PNG; "" or an error.
    std::string screenshot(const std::string& file);

    // Before anything else starts: "" when a window can be tried, else the one line to print
    // (no X11 or Wayland display in the environment and no SDL_VIDEODRIVER chosen).
    static std::string displayProblem();

    // Plays in a window from `firstScene` until the game quits or the window closes. Returns
    // the exit status: 0, or 2 (with one line on stderr) when no window can be opened.
    int playInWindow(const std::string& firstScene, const WindowOptions& options = {});

  private:
    Engine& engine_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::vector<std::string> problems_;
    std::unique_ptr<SoftwareFrame> offscreen_;
};

} // namespace woolly
