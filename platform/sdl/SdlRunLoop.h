#pragma once

#include <string>

namespace woolly {

class Engine;

// How the window plays.
struct WindowOptions {
    int width = 1280; // the window's first size in pixels
    int height = 720;
    bool exitAfterFirstFrame = false; // the start profile ends with the first frame shown
    bool profileFrames = false;       // print the frames' times when the game ends
};

// The game in a desktop window in real time: the engine (set up with its renderer, UI and
// input already) shown in an SDL window, with the window's device shell, until the game
// quits or the window closes.
class SdlRunLoop {
  public:
    // Before anything else starts: "" when a window can be tried, else the one line to print
    // (no X11 or Wayland display in the environment and no SDL_VIDEODRIVER chosen).
    static std::string displayProblem();

    // Plays in a window from `firstScene`. Returns the exit status: 0, or 2 (with one line on
    // stderr) when no window can be opened.
    static int playInWindow(Engine& engine, const std::string& firstScene, const WindowOptions& options = {});
};

} // namespace woolly
