/*
 * Turns the text of a runner script into a list of actions, or into one error message with file
 * and line. parseRunnerScript() cuts the text into lines, tokenize() splits a line into words, and
 * parseLine() looks up the first word in kActions and lets that row's function fill in the action.
 * The helpers report a bad line by throwing LineError, which is caught in one place, where the
 * position is added. The same table is handed out by runnerActions(), so the syntax and its
 * description stay together. The runner also takes its frame counts and its rule for setup actions
 * from here.
 */
#include "platform/headless/RunnerScript.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace woolly {

// Decides which actions at the start of a script may run before the first frame. A kind that is
// not listed counts as letting time pass, so a new setup action has to be added here; pref dump,
// app and screenshot wait for the first frame.
bool ScriptAction::lets_time_pass() const {
    switch (kind) {
    case Kind::PrefSet:
    case Kind::Online:
    case Kind::Ads:
    case Kind::Video:
    case Kind::Vibrator:
    case Kind::Load:
        return false;
    default:
        return true;
    }
}

int framesFor(double seconds, int fps) {
    if (!(seconds > 0) || fps <= 0) return 0; // also catches NaN
    // Rounds up to whole frames, after taking off a little for rounding errors: 0.07 s at 100 fps
    // multiplies out to slightly more than 7 and must give 7 frames, not 8.
    const double frames = std::ceil(seconds * fps - 1e-9);
    // Converting a double that does not fit into an int is undefined, so huge values and infinity
    // stop at INT_MAX.
    if (!(frames < static_cast<double>(INT_MAX))) return INT_MAX;
    return frames < 0 ? 0 : static_cast<int>(frames);
}

// One word of a line with its quotes and escapes removed. For name="a=b" the text is name=a=b,
// quoted is true and equals is 4; if the quotes enclose the whole word, equals stays npos.
struct ScriptToken {
    std::string text;
    bool quoted = false;                    // some part of it was in double quotes
    std::size_t equals = std::string::npos; // first '=' outside quotes, as an index into text
};

namespace {

using Token = ScriptToken;

// A bad line; caught by parseRunnerScript, never leaves this file.
struct LineError {
    std::string message;
};

// The carriage return is in the list so that scripts with Windows line ends parse the same; the
// newline is missing because lines are already cut there.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits at white space outside quotes. A blank line or one with just a comment gives an empty
// list.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    const std::size_t n = line.size();
    bool comment = false;
    while (i < n && !comment) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        Token token;
        while (i < n && !isSpace(line[i])) {
            const char c = line[i];
            // A # ends the word even in its middle, and the part before it is kept: "tap A#x"
            // gives tap and A. Inside quotes it is an ordinary character.
            if (c == '#') {
                comment = true;
                break;
            }
            // A quoted part joins the word around it, so a"b c"d becomes the single word ab cd. An
            // empty pair of quotes still makes a token, with empty text.
            if (c == '"') {
                token.quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (line[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    }
                    // The backslash is dropped just before a quote or another backslash; anywhere
                    // else it stays, so "C:\dir" keeps its text.
                    if (line[i] == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                    token.text += line[i++];
                }
                if (!closed) throw LineError{"unterminated quote"};
                continue;
            }
            // Counted in text and not in the line, because removed quotes and escapes shift the
            // two against each other.
            if (c == '=' && token.equals == std::string::npos) token.equals = token.text.size();
            token.text += c;
            ++i;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::string quote(const std::string& s) {
    return "'" + s + "'";
}

// Accepts the text only if the whole of it is a number: "12x" fails although from_chars reads the
// 12. In that case ec shows no error, so callers use ec just to tell an out of range value from
// other bad text. The result does not depend on the locale.
template <typename T> std::optional<T> parseNumber(std::string_view s, std::errc& ec) {
    T value{};
    const char* end = s.data() + s.size();
    auto result = std::from_chars(s.data(), end, value);
    ec = result.ec;
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

double parseSeconds(const Token& token) {
    std::errc ec{};
    const auto value = parseNumber<double>(token.text, ec);
    if (!value) throw LineError{quote(token.text) + " is not a number of seconds"};
    // from_chars also reads words such as inf and nan, so they get this far and have to be refused
    // here.
    if (!std::isfinite(*value) || *value < 0)
        throw LineError{"a time must be a finite number of seconds, 0 or more, not " + quote(token.text)};
    return *value;
}

// Negative values pass, and nothing is compared with the size of the screen.
float parseCoordinate(const Token& token) {
    std::errc ec{};
    const auto value = parseNumber<float>(token.text, ec);
    if (!value || !std::isfinite(*value)) throw LineError{quote(token.text) + " is not a coordinate"};
    return *value;
}

// Checks the argument count of a fixed-form action; `usage` shows the right form.
void expectArgs(const std::vector<Token>& tokens, std::size_t args, const char* usage) {
    // The action word itself is tokens[0], hence the extra one. The row functions call this before
    // they index into tokens, which keeps those reads in range.
    if (tokens.size() == args + 1) return;
    const std::string count = args == 0   ? "no arguments"
                              : args == 1 ? "1 argument"
                                          : std::to_string(args) + " arguments";
    throw LineError{tokens[0].text + " takes " + count + ", got " + std::to_string(tokens.size() - 1) + " (" +
                    usage + ")"};
}

// Quotes can produce an empty argument: tap "" has the right count and is stopped here.
std::string nonEmptyName(const Token& token, const char* what) {
    if (token.text.empty()) throw LineError{std::string("empty ") + what};
    return token.text;
}

// Picks between the two words of an on/off action (online yes|no, ads fill|nofill, ...).
bool parseSwitch(const std::vector<Token>& tokens, const char* on, const char* off, const char* usage) {
    expectArgs(tokens, 1, usage);
    const std::string& word = tokens[1].text;
    if (word == on) return true;
    if (word == off) return false;
    throw LineError{tokens[0].text + " takes " + on + " or " + off + ", not " + quote(word)};
}

// until EV [K=V ...] [within S]  /  quiet EV [K=V ...] for S
void parseWatch(const std::vector<Token>& tokens, ScriptAction& action, bool isUntil) {
    // The two actions share one grammar and differ in the word before the seconds and in whether
    // that part may be left out.
    const char* usage = isUntil ? "until EV [K=V ...] [within S]" : "quiet EV [K=V ...] for S";
    const char* keyword = isUntil ? "within" : "for";
    const char* otherKeyword = isUntil ? "for" : "within";
    // Quoting takes away the special meaning, so an event type that is called within can be
    // written in quotes.
    auto isKeyword = [](const Token& t, const char* word) { return !t.quoted && t.text == word; };

    if (tokens.size() < 2 || isKeyword(tokens[1], keyword))
        throw LineError{tokens[0].text + " needs an event type (" + usage + ")"};
    // Catches a forgotten event type, as in "until name=_Home", which would otherwise wait for an
    // event of that name.
    if (tokens[1].equals != std::string::npos || tokens[1].text.empty())
        throw LineError{quote(tokens[1].text) + " is not an event type (" + usage + ")"};
    action.event = tokens[1].text;

    bool timed = false;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // The time must be the last two words. In "until scene name=_Home within 5" the keyword is
        // token 3 of 5, so i + 2 equals the size.
        if (isKeyword(t, keyword)) {
            if (i + 1 >= tokens.size())
                throw LineError{std::string(keyword) + " needs a number of seconds (" + usage + ")"};
            if (i + 2 != tokens.size())
                throw LineError{std::string(keyword) + " S must end the line (" + usage + ")"};
            action.seconds = parseSeconds(tokens[i + 1]);
            timed = true;
            break;
        }
        // Checked before the K=V test so that mixing up within and for gets a message of its own.
        if (isKeyword(t, otherKeyword))
            throw LineError{tokens[0].text + " has no '" + otherKeyword + "' (" + usage + ")"};
        if (t.equals == std::string::npos)
            throw LineError{"expected K=V, got " + quote(t.text) + " (" + usage + ")"};
        if (t.equals == 0) throw LineError{"missing field name before '=' in " + quote(t.text)};
        // The cut is at the first '=' outside quotes; later ones belong to the value. For path=a=b
        // the key is path and the value a=b, and "path=" asks for an empty value.
        action.conditions.push_back({t.text.substr(0, t.equals), t.text.substr(t.equals + 1)});
    }
    if (!timed) {
        if (!isUntil) throw LineError{std::string("quiet needs 'for S' at the end (") + usage + ")"};
        // The default for until; the help text in kActions names the same 120 and has to change
        // with it.
        action.seconds = 120;
    }
}

// Serves both pref rows of kActions and therefore sets the kind itself.
void parsePref(const std::vector<Token>& tokens, ScriptAction& action) {
    static const char* usage = "pref set KEY int|float|string VALUE, or pref dump";
    if (tokens.size() < 2) throw LineError{std::string("pref needs set or dump (") + usage + ")"};
    const std::string& sub = tokens[1].text;
    if (sub == "dump") {
        if (tokens.size() != 2) throw LineError{"pref dump takes no arguments"};
        action.kind = ScriptAction::Kind::PrefDump;
        return;
    }
    if (sub != "set") throw LineError{"unknown pref action " + quote(sub) + " (" + usage + ")"};
    if (tokens.size() != 5)
        throw LineError{"pref set takes 3 arguments, got " + std::to_string(tokens.size() - 2) +
                        " (pref set KEY int|float|string VALUE)"};
    action.kind = ScriptAction::Kind::PrefSet;
    action.name = nonEmptyName(tokens[2], "preference key");
    action.prefType = tokens[3].text;
    // The value stays text and is converted when the action runs; the parsing below is a check, so
    // that a bad value is reported before the game starts. A string is taken as it is and may be
    // empty.
    action.prefValue = tokens[4].text;
    std::errc ec{};
    if (action.prefType == "int") {
        if (!parseNumber<std::int32_t>(action.prefValue, ec)) {
            if (ec == std::errc::result_out_of_range)
                throw LineError{"int value " + quote(action.prefValue) + " is out of the 32-bit range"};
            throw LineError{quote(action.prefValue) + " is not an int"};
        }
    } else if (action.prefType == "float") {
        const auto value = parseNumber<float>(action.prefValue, ec);
        if (!value && ec == std::errc::result_out_of_range)
            throw LineError{"float value " + quote(action.prefValue) + " is out of range"};
        // The words inf and nan do parse as floats but are refused here, with the same message as
        // text that is no number.
        if (!value || !std::isfinite(*value)) throw LineError{quote(action.prefValue) + " is not a float"};
    } else if (action.prefType != "string") {
        throw LineError{"pref type must be int, float or string, not " + quote(action.prefType)};
    }
}

using Kind = ScriptAction::Kind;

// The order of the rows matters where two share a word, because parseLine() takes the first. The
// functions get their row's usage text for error messages, so the form is written down once.
constexpr RunnerAction kActions[] = {
    {"wait", "wait S", "let S seconds of game time pass", "wait 0.5",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         expectArgs(tokens, 1, usage);
         action.kind = Kind::Wait;
         action.seconds = parseSeconds(tokens[1]);
     }},
    {"until", "until EV [K=V ...] [within S]",
     "read the trace until a matching line (fail after S, default 120)", "until scene name=_Home within 5",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char*) {
         action.kind = Kind::Until;
         parseWatch(tokens, action, true);
     }},
    {"quiet", "quiet EV [K=V ...] for S", "let S seconds pass; fail if a matching line is traced",
     "quiet warn for 1",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char*) {
         action.kind = Kind::Quiet;
         parseWatch(tokens, action, false);
     }},
    {"tap", "tap NAME", "tap the shown UI button NAME (or the path A/B/C)", "tap PlayBtn",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         expectArgs(tokens, 1, usage);
         action.kind = Kind::Tap;
         action.name = nonEmptyName(tokens[1], "button name");
     }},
    {"choose", "choose right|wrong",
     "tap the option button of the shown choice panel that leads to that flag", "choose right",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         action.kind = Kind::Choose;
         // Keeps the chosen word in name instead of setting flag, unlike the other two-word
         // actions.
         action.name = parseSwitch(tokens, "right", "wrong", usage) ? "right" : "wrong";
     }},
    {"touch", "touch X Y", "tap at a point of the screen, in canvas units (origin bottom left)",
     "touch 960 540",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         expectArgs(tokens, 2, usage);
         action.kind = Kind::Touch;
         action.x1 = parseCoordinate(tokens[1]);
         action.y1 = parseCoordinate(tokens[2]);
     }},
    {"drag", "drag X1 Y1 X2 Y2 S", "drag a finger from one point to the other over S seconds",
     "drag 100 500 900 500 0.3",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         // The order is start point, end point, time: the example runs from (100, 500) to (900,
         // 500) in 0.3 s.
         expectArgs(tokens, 5, usage);
         action.kind = Kind::Drag;
         action.x1 = parseCoordinate(tokens[1]);
         action.y1 = parseCoordinate(tokens[2]);
         action.x2 = parseCoordinate(tokens[3]);
         action.y2 = parseCoordinate(tokens[4]);
         action.seconds = parseSeconds(tokens[5]);
     }},
    {"key", "key back", "press and release the back key", "key back",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         expectArgs(tokens, 1, usage);
         if (tokens[1].text != "back")
             throw LineError{"unknown key " + quote(tokens[1].text) + " (" + usage + ")"};
         action.kind = Kind::KeyBack;
     }},
    {"online", "online yes|no", "internet reachability from now on", "online no",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         action.kind = Kind::Online;
         // The first word given to parseSwitch() is the one that means true, so swapping the two
         // words would turn the action round.
         action.flag = parseSwitch(tokens, "yes", "no", usage);
     }},
    {"ads", "ads fill|nofill", "the simulated ad network fills or fails requests from now on", "ads nofill",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         action.kind = Kind::Ads;
         action.flag = parseSwitch(tokens, "fill", "nofill", usage);
     }},
    {"video", "video watch|skip", "how the next shown rewarded videos end", "video skip",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         action.kind = Kind::Video;
         action.flag = parseSwitch(tokens, "watch", "skip", usage);
     }},
    {"pref", "pref set KEY int|float|string VALUE", "write a preference through the store (traced as pref)",
     "pref set Coins int 200",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char*) { parsePref(tokens, action); }},
    {"pref", "pref dump", "write a prefs line with every stored key", "pref dump",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char*) { parsePref(tokens, action); }},
    {"load", "load NAME", "load the scene NAME", "load _Home",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         expectArgs(tokens, 1, usage);
         action.kind = Kind::Load;
         action.name = nonEmptyName(tokens[1], "scene name");
     }},
    {"screenshot", "screenshot FILE", "draw the current frame offscreen and save it as a PNG",
     "screenshot shot.png",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         expectArgs(tokens, 1, usage);
         action.kind = Kind::Screenshot;
         action.name = nonEmptyName(tokens[1], "file name");
     }},
    {"app", "app background|foreground",
     "the app goes to the background (no frame runs, time passes outside the game) or comes back",
     "app background",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         action.kind = Kind::App;
         // True means background, which is how the runner passes the flag on to setInBackground().
         action.flag = parseSwitch(tokens, "background", "foreground", usage);
     }},
    {"vibrator", "vibrator yes|no",
     "whether the device can vibrate from now on (headless it cannot until told)", "vibrator yes",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         action.kind = Kind::Vibrator;
         action.flag = parseSwitch(tokens, "yes", "no", usage);
     }},
    {"quit", "quit", "end the run now", "quit",
     [](const std::vector<Token>& tokens, ScriptAction& action, const char* usage) {
         expectArgs(tokens, 0, usage);
         action.kind = Kind::Quit;
     }},
};

// Needs at least one token; the caller skips empty lines. The action word has to match exactly,
// including its case.
ScriptAction parseLine(const std::vector<Token>& tokens) {
    const std::string& word = tokens[0].text;
    for (const RunnerAction& row : kActions)
        if (word == row.word) {
            ScriptAction action;
            // The second pref row is not reached from here, which makes no difference because both
            // rows call parsePref().
            row.parse(tokens, action, row.usage);
            return action;
        }
    throw LineError{"unknown action " + quote(word)};
}

} // namespace

// The table is static, so the span stays valid for the whole run of the program.
std::span<const RunnerAction> runnerActions() {
    return kActions;
}

// Stops at the first bad line. The tokens and actions hold their own copies of the text, so the
// result does not depend on the string passed in.
ParsedScript parseRunnerScript(const std::string& text, const std::string& fileName) {
    ParsedScript result;
    std::string_view rest(text);
    // Left in place, the mark would stick to the first word of the script and make it an unknown
    // action.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3); // byte order mark
    int lineNumber = 0;
    while (!rest.empty()) {
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++lineNumber;
        const std::size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        // The last line may lack its newline; then everything left is removed, which ends the
        // loop.
        rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
        try {
            const std::vector<Token> tokens = tokenize(line);
            if (tokens.empty()) continue;
            ScriptAction action = parseLine(tokens);
            // The runner puts this number into the messages about actions that fail later.
            action.line = lineNumber;
            result.actions.push_back(std::move(action));
        } catch (const LineError& e) {
            // Drops the good lines before the bad one as well, so a script with an error cannot be
            // played halfway.
            result.actions.clear();
            result.error = fileName + ":" + std::to_string(lineNumber) + ": " + e.message;
            return result;
        }
    }
    return result;
}

} // namespace woolly
