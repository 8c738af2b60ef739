#pragma once

#include <span>
#include <string>
#include <vector>

namespace woolly {

// One K=V of an `until` or `quiet` line, as the script wrote it (quotes removed).
struct Condition {
    std::string key;
    std::string value;
};

// One line of a runner script, already checked: the runner only has to carry it out.
struct ScriptAction {
    enum class Kind {
        Wait,
        Until,
        Quiet,
        Tap,
        Choose,
        Touch,
        Drag,
        KeyBack,
        Online,
        Ads,
        Video,
        PrefSet,
        PrefDump,
        Load,
        Screenshot,
        App,
        Vibrator,
        Quit
    };

    Kind kind = Kind::Wait;
    int line = 0; // 1-based line in the script file

    // wait S; until ... within S (120 when not given); quiet ... for S; drag ... S
    double seconds = 0;
    // until / quiet: the trace event type and the fields it must have
    std::string event;
    std::vector<Condition> conditions;
    // tap NAME (may be a path A/B/C), choose right|wrong, load NAME, screenshot FILE,
    // pref set KEY
    std::string name;
    // online yes / ads fill / video watch / app background / vibrator yes -> true; no /
    // nofill / skip / app foreground / vibrator no -> false
    bool flag = false;
    // pref set KEY TYPE VALUE: TYPE is int, float or string; VALUE is the text as written
    std::string prefType, prefValue;
    // touch X Y -> (x1, y1); drag X1 Y1 X2 Y2 S
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    // False only for the actions that may run before the first frame when they open the
    // script: pref set, online, ads, video, vibrator and load. Every other action needs the first
    // scene to exist (pref dump, screenshot and quit included), so the start-up run of
    // actions stops at it.
    bool lets_time_pass() const;
};

struct ScriptToken;

// One script action as the parser knows it: the first word of its lines, its form and what
// it does. The parser reads lines by this table and --help lists it.
struct RunnerAction {
    const char* word;    // "wait"
    const char* usage;   // "wait S"
    const char* meaning; // one line for --help
    const char* example; // a line that parses to this action
    // Reads the rest of a line whose first token is `word`; throws past a bad one (caught by
    // parseRunnerScript).
    void (*parse)(const std::vector<ScriptToken>& tokens, ScriptAction& action, const char* usage);
};

// Every action, in the order --help lists them (one word may have two forms: pref set and
// pref dump).
std::span<const RunnerAction> runnerActions();

struct ParsedScript {
    std::vector<ScriptAction> actions;
    std::string error; // empty on success; else one line "FILE:LINE: message", and no actions
};

// Reads a whole script. One action per line; `#` outside quotes starts a comment; blank
// lines are skipped; a double-quoted part of a token may hold spaces and `#`
// (`tap "No need Btn"`, `name="4-running sheep"`), and inside quotes \" and \\ stand for
// a quote and a backslash. Lines may end in CR LF. The first bad line stops the parse.
ParsedScript parseRunnerScript(const std::string& text, const std::string& fileName);

// Whole frames needed for `seconds` of game time at `fps`, rounded up; a product within
// 1e-9 of a whole number counts as that number (0.5 s at 60 fps is 30 frames, not 31).
// Zero for a negative, not-a-number or zero time or fps; at most INT_MAX.
int framesFor(double seconds, int fps);

} // namespace woolly
