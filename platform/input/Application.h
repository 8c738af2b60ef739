#pragma once

#include "platform/core/EngineSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace woolly {

class DeviceShell;
class Engine;

// The app as a whole: opening a web address, quitting, and going to the background and back.
// All are traced (`url`, `quit`, `life`), and so is a vibration (`haptic`) where the device can
// vibrate.
//
// In the background (the page hidden, the window minimised or without the focus, the phone
// locked) the app's frame loop runs no frame at all: no game time passes, so no step, delayed
// call, countdown or ad timer moves, and every voice holds still. Back in the foreground the
// next frame follows the last one as if no time had passed in between.
class Application : public EngineSystem {
  public:
    // The engine's application service, added on first use (without a shell: a web address
    // is only traced until one is set).
    static Application& of(Engine& engine);

    void setShell(std::unique_ptr<DeviceShell> shell);

    DeviceShell* shell() const { return shell_.get(); }

    void openUrl(Engine& engine, const std::string& url);
    // Vibrates, where the device can: the pattern (milliseconds on, off, on ...) is traced with
    // `what` as a `haptic` line and handed to the device. Nothing happens on a device without
    // a vibration motor.
    void vibrate(Engine& engine, const std::string& what, const std::vector<int>& patternMs);
    // Ends the app after this frame. A second call changes nothing.
    void quit(Engine& engine);

    // Goes to the background or comes back; a call that changes nothing writes nothing.
    void setInBackground(Engine& engine, bool background);
    bool inBackground() const { return background_; }

    static void openUrlOn(Engine& engine, const std::string& url) { of(engine).openUrl(engine, url); }
    static void quitOn(Engine& engine) { of(engine).quit(engine); }

  private:
    std::unique_ptr<DeviceShell> shell_;
    bool quitting_ = false;
    bool background_ = false;
};

} // namespace woolly
