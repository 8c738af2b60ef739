#include "platform/input/Application.h"

#include "platform/core/Engine.h"
#include "platform/input/DeviceShell.h"

namespace woolly {

Application& Application::of(Engine& engine) {
    if (auto* a = engine.system<Application>()) return *a;
    return *engine.addSystem(std::make_unique<Application>());
}

void Application::setShell(std::unique_ptr<DeviceShell> shell) {
    shell_ = std::move(shell);
}

void Application::openUrl(Engine& engine, const std::string& url) {
    engine.trace().write("url", {{"url", url}});
    if (shell_) shell_->openUrl(url);
}

void Application::quit(Engine& engine) {
    if (quitting_) return;
    quitting_ = true;
    engine.trace().write("quit");
    engine.requestQuit();
}

} // namespace woolly
