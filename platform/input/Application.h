#pragma once

#include "platform/core/EngineSystem.h"

#include <memory>
#include <string>

namespace woolly {

class DeviceShell;
class Engine;

// The app as a whole: opening a web address and quitting. Both are traced (`url`, `quit`).
class Application : public EngineSystem {
  public:
    // The engine's application service, added on first use (without a shell: a web address
    // is only traced until one is set).
    static Application& of(Engine& engine);

    void setShell(std::unique_ptr<DeviceShell> shell);

    void openUrl(Engine& engine, const std::string& url);
    // Ends the app after this frame. A second call changes nothing.
    void quit(Engine& engine);

    static void openUrlOn(Engine& engine, const std::string& url) { of(engine).openUrl(engine, url); }
    static void quitOn(Engine& engine) { of(engine).quit(engine); }

  private:
    std::unique_ptr<DeviceShell> shell_;
    bool quitting_ = false;
};

} // namespace woolly
