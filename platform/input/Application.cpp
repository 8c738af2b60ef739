/*
 * Carries app-wide requests to the trace and on to the engine, the audio or the device shell.
 * Addresses, vibrations and quitting are traced before they are acted on, while flags for quitting
 * and background drop repeated requests.
 */
#include "platform/input/Application.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/DeviceShell.h"

#include <cmath>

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

void Application::vibrate(Engine& engine, const std::string& what, const std::vector<int>& patternMs) {
    if (!shell_ || !shell_->canVibrate() || patternMs.empty()) return;
    std::string pattern;
    // A pattern of 50, 100 and 50 is traced as "50 100 50".
    for (int ms : patternMs) {
        if (!pattern.empty()) pattern += ' ';
        pattern += std::to_string(ms);
    }
    engine.trace().write("haptic", {{"what", what}, {"pattern", pattern}});
    shell_->vibrate(patternMs);
}

void Application::quit(Engine& engine) {
    if (quitting_) return;
    quitting_ = true;
    engine.trace().write("quit");
    engine.requestQuit();
}

void Application::setInBackground(Engine& engine, bool background) {
    if (background == background_) return;
    background_ = background;
    AudioSystem* audio = engine.system<AudioSystem>();
    // Suspended before the position is read and resumed only after the line is written, so the
    // traced position belongs to the pause itself.
    if (audio && background) audio->setSuspended(true);
    // Where the music stands (to the millisecond), so that a trace shows it going on from the
    // same place.
    const double music = audio ? audio->musicPosition(engine) : -1;
    // 12.34567 s is written as 12.346; a negative position, or no audio system, is written as
    // null.
    const TraceValue at =
        music < 0 ? TraceValue(nullptr) : TraceValue(static_cast<float>(std::round(music * 1000) / 1000));
    engine.trace().write("life",
                         {{"state", std::string(background ? "background" : "foreground")}, {"music", at}});
    if (audio && !background) audio->setSuspended(false);
}

} // namespace woolly
