#pragma once

namespace woolly {

class Engine;

// A subsystem ticked by the engine at fixed points of the frame (physics, input, animation,
// audio, drawing). Each hook has an empty default.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // After the scripts' fixed steps: step the world, then report contacts.
    virtual void fixedStep(Engine&, float /*dt*/) {}
    // Before the first-frame and every-frame steps: deliver input to the UI.
    virtual void input(Engine&) {}
    // After delayed calls and routines: advance animations and sounds.
    virtual void lateFrame(Engine&, float /*dt*/) {}
    virtual void draw(Engine&) {}
    // A frame while the game is paused (a full-screen ad is shown): no game time passes and
    // no script runs; `dt` is the real (unscaled) length of the frame.
    virtual void pausedFrame(Engine&, float /*dt*/) {}
    // The scene has been switched (old objects gone, new ones created).
    virtual void sceneChanged(Engine&) {}
};

} // namespace woolly
