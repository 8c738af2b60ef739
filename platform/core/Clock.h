#pragma once

#include <cstdint>

namespace woolly {

// Game time. The engine advances it; game code only reads it.
class Clock {
  public:
    // Seconds of game time: during fixed steps the time of the current fixed step, otherwise
    // the time of the current frame.
    double time() const { return inFixedStep_ ? fixedTime_ : frameTime_; }
    double frameTime() const { return frameTime_; }
    double fixedTime() const { return fixedTime_; }
    // Duration of the current step: the fixed step inside fixed steps, else the frame's.
    float deltaTime() const { return inFixedStep_ ? fixedDelta_ : frameDelta_; }
    float frameDelta() const { return frameDelta_; }
    float fixedDelta() const { return fixedDelta_; }
    // Elapsed seconds that a pause does not stop (headless: 1/fps per frame, paused or not).
    double unscaledTime() const { return unscaledTime_; }
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool keepScreenAwake() const { return keepScreenAwake_; }
    void setKeepScreenAwake(bool awake) { keepScreenAwake_ = awake; }

  private:
    friend class Engine;
    double frameTime_ = 0;
    double fixedTime_ = 0;
    double unscaledTime_ = 0;
    float frameDelta_ = 0;
    float fixedDelta_ = 0.02f;
    std::int64_t frameCount_ = 0;
    std::int64_t fixedCount_ = 0;
    bool inFixedStep_ = false;
    int targetFrameRate_ = 60;
    bool keepScreenAwake_ = false;
};

} // namespace woolly
