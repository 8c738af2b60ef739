/*
 * Plays a parsed script against the engine and turns the outcome into an exit code. run() applies
 * the leading setup actions, starts the engine and passes the rest to doAction(), which moves the
 * game on through frame() and reads the trace through lineMatches(). The read position in the
 * trace is shared by until and quiet, so one goes on where the other stopped reading. Kinds
 * without a case in doAction() go to the registered handlers, which have to be set before their
 * action comes up. finish() closes the trace and has the last word on the exit code.
 */
#include "platform/headless/HeadlessRunner.h"

#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/core/MessageLine.h"
#include "platform/core/SceneSource.h"
#include "platform/headless/TraceMatch.h"
#include "platform/input/Application.h"

#include <charconv>
#include <cstdio>

namespace woolly {

namespace {
// There is no default case, so a compiler can warn when a new kind lacks its word; the "?" after
// the switch covers a value outside the enum.
const char* actionWord(ScriptAction::Kind k) {
    switch (k) {
    case ScriptAction::Kind::Wait:
        return "wait";
    case ScriptAction::Kind::Until:
        return "until";
    case ScriptAction::Kind::Quiet:
        return "quiet";
    case ScriptAction::Kind::Tap:
        return "tap";
    case ScriptAction::Kind::Choose:
        return "choose";
    case ScriptAction::Kind::Touch:
        return "touch";
    case ScriptAction::Kind::Drag:
        return "drag";
    case ScriptAction::Kind::KeyBack:
        return "key back";
    case ScriptAction::Kind::Online:
        return "online";
    case ScriptAction::Kind::Ads:
        return "ads";
    case ScriptAction::Kind::Video:
        return "video";
    case ScriptAction::Kind::PrefSet:
        return "pref set";
    case ScriptAction::Kind::PrefDump:
        return "pref dump";
    case ScriptAction::Kind::Load:
        return "load";
    case ScriptAction::Kind::Screenshot:
        return "screenshot";
    case ScriptAction::Kind::App:
        return "app";
    case ScriptAction::Kind::Vibrator:
        return "vibrator";
    case ScriptAction::Kind::Quit:
        return "quit";
    }
    return "?";
}
} // namespace

// The engine is held by reference and must outlive the runner.
HeadlessRunner::HeadlessRunner(Engine& engine, double maxTime) : engine_(engine), maxTime_(maxTime) {}

bool HeadlessRunner::frame() {
    // Once the run has ended, further calls leave the engine alone, so a handler may call
    // stepFrame() again without harm.
    if (ended_) return false;
    // The time limit is game time; a pause that never ends is cut off by the frames it eats.
    if (engine_.clock().frameCount() > 0 && (engine_.clock().frameTime() + 1e-9 >= maxTime_ ||
                                             engine_.clock().unscaledTime() >= maxTime_ + 600)) {
        ended_ = true;
        return false;
    }
    engine_.advanceFrame();
    // The frame that asks to quit has already run in full, so its trace lines exist although false
    // is returned.
    if (engine_.quitRequested()) ended_ = true;
    return !ended_;
}

// Deadlines are built on this sum, so a wait still runs out behind a pause panel, while frame()
// compares the frame time alone with maxTime_.
double HeadlessRunner::now() const {
    // Game time; while the game's time is stopped (its pause panel) the frames' time goes on.
    return engine_.clock().frameTime() + engine_.stoppedTime();
}

// The "end" line is written before the flush, so the flush result covers it too. A trace that
// could not be written turns Ok into ScriptError, but a CheckFailed keeps its own code.
int HeadlessRunner::finish(int code) {
    engine_.trace().write("end");
    const bool written = engine_.trace().flush();
    // What the engine does while it shuts down is not part of the run.
    engine_.trace().setEnabled(false);
    // A run whose trace lacks lines has not shown what it did: never a success.
    if (!written) {
        MessageLine::print(stderr, engine_.trace().writeProblem());
        if (code == Ok) code = ScriptError;
    }
    return code;
}

int HeadlessRunner::runFree(const std::string& firstScene) {
    engine_.startWith(firstScene);
    while (frame()) {
    }
    return finish(Ok);
}

// Gives the action back for error messages, for example "until scene name=_Home".
std::string HeadlessRunner::describe(const ScriptAction& a) const {
    std::string s = std::string(actionWord(a.kind)) + " " + a.event;
    for (auto& c : a.conditions)
        s += " " + c.key + "=" + c.value;
    return s;
}

bool HeadlessRunner::lineMatches(std::size_t index, const ScriptAction& a) {
    const auto& lines = engine_.trace().lines();
    while (parsed_.size() <= index) {
        const std::string& text = lines[parsed_.size()];
        // The last argument turns exceptions off: a line that is not JSON becomes a discarded
        // value instead of ending the run.
        parsed_.push_back(std::make_unique<nlohmann::json>(nlohmann::json::parse(text, nullptr, false)));
    }
    return traceLineMatches(*parsed_[index], a.event, a.conditions);
}

int HeadlessRunner::run(const ParsedScript& script, const std::string& file, const std::string& firstScene) {
    std::string scene = firstScene;
    std::size_t i = 0;
    int code = Ok;
    // Start: the leading actions that let no time pass run before the first frame.
    for (; i < script.actions.size() && !script.actions[i].lets_time_pass(); ++i) {
        const ScriptAction& a = script.actions[i];
        // A leading load just picks the scene for startWith(), since the engine has not started
        // yet; with several of them the last one wins. For "pref set Coins int 200", "load _Home",
        // "wait 1" the preference is written, the engine starts in _Home, and the wait begins
        // after the first frame.
        if (a.kind == ScriptAction::Kind::Load) {
            if (!engine_.scenes() || !engine_.scenes()->hasScene(a.name)) {
                MessageLine::print(stderr, file + ":" + std::to_string(a.line) + ": no scene named \"" +
                                               a.name + "\"");
                return finish(ScriptError);
            }
            scene = a.name;
            continue;
        }
        if (!doAction(a, file, code)) return finish(code);
    }
    // The setup has to be complete here, so that the first scene already sees the preferences and
    // the handlers' settings.
    engine_.startWith(scene);
    if (!frame()) return finish(Ok);
    for (; i < script.actions.size(); ++i)
        if (!doAction(script.actions[i], file, code)) return finish(code);
    return finish(Ok);
}

// Returns true to go on with the next action. False ends the run, and exitCode then holds the
// result, which is Ok when the game simply ended.
bool HeadlessRunner::doAction(const ScriptAction& a, const std::string& file, int& exitCode) {
    auto error = [&](const std::string& msg, int code) {
        MessageLine::print(stderr, file + ":" + std::to_string(a.line) + ": " + msg);
        exitCode = code;
        return false;
    };
    const int fps = engine_.settings().fps;
    using K = ScriptAction::Kind;
    // In the background no frame runs: time passes outside the game, and no finger reaches it.
    const Application* app = engine_.system<Application>();
    // An engine without an Application system counts as being in the foreground.
    const bool background = app && app->inBackground();
    if (background && (a.kind == K::Tap || a.kind == K::Choose || a.kind == K::Touch || a.kind == K::Drag ||
                       a.kind == K::KeyBack))
        return error(std::string(actionWord(a.kind)) + ": the app is in the background", ScriptError);
    switch (a.kind) {
    case K::App:
        Application::of(engine_).setInBackground(engine_, a.flag);
        return true;
    case K::Wait: {
        if (background) return true;
        // Game time, not frames: a full-screen ad holds the game still while frames pass.
        const double end = now() + framesFor(a.seconds, fps) / static_cast<double>(fps);
        // The small tolerance keeps a clock that falls just short of the end through rounding from
        // costing an extra frame. At 60 fps "wait 0.51" is 30.6 frames, rounded up to 31, so it
        // ends about 0.517 s from now.
        while (now() + 1e-9 < end)
            if (!frame()) return (exitCode = Ok), false;
        return true;
    }
    case K::Until: {
        const double limit = now() + framesFor(a.seconds, fps) / static_cast<double>(fps);
        for (;;) {
            const auto& lines = engine_.trace().lines();
            // Reading starts at the first unread line, so an event traced during an earlier wait
            // still counts. The lines come before the time check, so even "within 0" sees what is
            // already there.
            for (; readPos_ < lines.size(); ++readPos_) {
                if (lineMatches(readPos_, a)) {
                    // Steps past the match, so two equal until actions in a row need two matching
                    // lines.
                    ++readPos_;
                    return true;
                }
            }
            if (background)
                return error(describe(a) + ": not seen while the app is in the background", CheckFailed);
            if (now() + 1e-9 >= limit)
                return error(describe(a) + ": not seen within " + Trace::formatDouble(a.seconds) + " s",
                             CheckFailed);
            if (!frame()) {
                // The game ended: the lines of its last frame still count.
                const auto& last = engine_.trace().lines();
                // A match here makes the result Ok, yet false is returned because no frame is left
                // for the actions that follow.
                for (; readPos_ < last.size(); ++readPos_)
                    if (lineMatches(readPos_, a)) return ++readPos_, (exitCode = Ok), false;
                return error(describe(a) + ": not seen before the run ended", CheckFailed);
            }
        }
    }
    case K::Quiet: {
        const double end = now() + framesFor(a.seconds, fps) / static_cast<double>(fps);
        for (;;) {
            const auto& lines = engine_.trace().lines();
            // Lines left unread by earlier actions are checked too, not just those traced from now
            // on.
            for (; readPos_ < lines.size(); ++readPos_)
                if (lineMatches(readPos_, a))
                    return error(describe(a) + ": seen at " + lines[readPos_], CheckFailed);
            if (background) return true;
            // A paused engine holds the check open past its end time; it finishes at the first
            // look after the pause.
            if (!engine_.paused() && now() + 1e-9 >= end) return true;
            if (!frame()) return (exitCode = Ok), false;
        }
    }
    case K::PrefSet: {
        PreferenceStore& prefs = engine_.prefs();
        if (a.prefType == "int") {
            std::int32_t v = 0;
            // The result of from_chars is not looked at because the script parser has already
            // refused text that is not a number in range.
            std::from_chars(a.prefValue.data(), a.prefValue.data() + a.prefValue.size(), v);
            prefs.writeInt(a.name, v);
        } else if (a.prefType == "float") {
            float v = 0;
            std::from_chars(a.prefValue.data(), a.prefValue.data() + a.prefValue.size(), v);
            prefs.writeFloat(a.name, v);
        } else {
            prefs.writeString(a.name, a.prefValue);
        }
        return true;
    }
    case K::PrefDump: {
        // Builds the JSON object by hand, for example {"Coins":200}, and passes it as raw text
        // because it is already JSON.
        std::string values = "{";
        bool first = true;
        for (const auto& e : engine_.prefs().entries()) {
            if (!first) values += ',';
            first = false;
            Trace::appendJsonString(values, e.key);
            values += ':';
            if (e.type == PrefType::Int)
                values += std::to_string(e.intValue);
            else if (e.type == PrefType::Float)
                values += Trace::formatFloat(e.floatValue);
            else
                Trace::appendJsonString(values, e.stringValue);
        }
        values += '}';
        engine_.trace().write("prefs", {{"values", TraceRaw{values}}});
        return true;
    }
    case K::Load:
        if (!engine_.scenes() || !engine_.scenes()->hasScene(a.name))
            return error("no scene named \"" + a.name + "\"", ScriptError);
        engine_.loadScene(a.name);
        return true;
    case K::Quit:
        exitCode = Ok;
        return false;
    default:
        break;
    }
    auto it = handlers_.find(a.kind);
    // A handler that was registered empty is treated like a missing one.
    if (it == handlers_.end() || !it->second)
        return error(std::string("'") + actionWord(a.kind) + "' is not available in this build", ScriptError);
    const std::string err = it->second(a);
    // The handler's error is looked at before ended_, so a failed action is reported even if the
    // run ended while it was being carried out.
    if (!err.empty()) return error(err, ScriptError);
    if (ended_) return (exitCode = Ok), false; // the time ran out during the action
    return true;
}

} // namespace woolly
