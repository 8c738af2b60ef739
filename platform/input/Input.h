#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

#include <vector>

namespace woolly {

class Engine;

// One finger (or the mouse) going down, moving or coming up, in canvas units (1920 x 1080,
// origin at the bottom left).
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    Vec2 position;
};

// What the player's hands did since the last frame. The window and the headless runner both
// push into it; the UI takes the pointer events at the input step of the frame, and the back
// key (Escape, or the phone's back key) reads as released for exactly the frame after it was
// let go.
class Input : public EngineSystem {
  public:
    // The engine's input, added on first use.
    static Input& of(Engine& engine);

    void push(PointerEvent event) { pending_.push_back(event); }
    void pushBackKey() { backPending_ = true; }

    // True during the frame after the back key was released.
    bool backReleased() const { return backReleased_; }

    // The pointer events waiting for the UI, taken in order.
    std::vector<PointerEvent> takePointerEvents();
    bool hasPointerEvents() const { return !pending_.empty(); }

    void input(Engine& engine) override;

  private:
    std::vector<PointerEvent> pending_;
    bool backPending_ = false;
    bool backReleased_ = false;
};

} // namespace woolly
