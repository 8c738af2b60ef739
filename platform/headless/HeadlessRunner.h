#pragma once

#include "platform/headless/RunnerScript.h"

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace woolly {

class Engine;

// Drives the engine frame by frame through a script of player actions and checks `until`
// and `quiet` against the trace. Actions served by another layer (taps, drags, the back key,
// screenshots, the ad network's settings) are handed to the handler registered for them.
class HeadlessRunner {
  public:
    enum Exit { Ok = 0, CheckFailed = 1, ScriptError = 2 };
    // Carries out one action; returns "" or an error text (the runner adds file and line).
    using ActionHandler = std::function<std::string(const ScriptAction&)>;

    HeadlessRunner(Engine& engine, double maxTime);
    void setHandler(ScriptAction::Kind kind, ActionHandler handler) { handlers_[kind] = std::move(handler); }

    // Runs the actions that let no time pass before the first frame (a `load` among them names
    // the first scene), then the rest. `firstScene` is used when no such `load` comes.
    int run(const ParsedScript& script, const std::string& file, const std::string& firstScene);
    // No script: frames until the game quits or the time runs out.
    int runFree(const std::string& firstScene);

    // One frame, for an action that lets time pass by itself (a drag); false when the run has
    // to end (the game quit or the time is up), and the action should stop there.
    bool stepFrame() { return frame(); }

  private:
    // One frame; false when the run has to end (the game quit or the time is up).
    bool frame();
    bool doAction(const ScriptAction& a, const std::string& file, int& exitCode);
    bool lineMatches(std::size_t index, const ScriptAction& a);
    std::string describe(const ScriptAction& a) const;
    int finish(int code);
    // The clock of wait, within and for.
    double now() const;

    Engine& engine_;
    double maxTime_;
    std::size_t readPos_ = 0;
    std::vector<std::unique_ptr<nlohmann::json>> parsed_;
    std::map<ScriptAction::Kind, ActionHandler> handlers_;
    bool ended_ = false;
};

} // namespace woolly
