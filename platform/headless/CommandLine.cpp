/*
 * Turns the program's arguments into a CommandLine record, driven by one table of options that
 * also supplies the help text. Each row holds an option's name, the word for its value, its
 * meaning, the complaint for a bad value and a function that stores the value. Parsing finds the
 * row for an argument, passes the next argument along if the row takes a value, and stops at the
 * first error. A new option is therefore mostly a new row, which parsing and help both pick up.
 */
#include "platform/headless/CommandLine.h"

#include "platform/data/TextTable.h"
#include "platform/headless/RunnerScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace woolly {

namespace {

// True only if the whole string is a number: "60x", "+60", " 60" and "" all fail, as does a value
// too large for T. from_chars ignores the locale, so the decimal point is a dot everywhere. For
// "60x", out has already been set to 60 when this returns false, so a caller must drop it on
// failure.
template <class T> bool parseNumber(std::string_view s, T& out) {
    const char* end = s.data() + s.size();
    auto res = std::from_chars(s.data(), end, out);
    return res.ec == std::errc() && res.ptr == end;
}

// Picks between the two words of an on/off option.
bool pick(const std::string& v, const char* on, const char* off, bool& out) {
    // Only the two exact words count; anything else leaves out as it was.
    if (v != on && v != off) return false;
    out = v == on;
    return true;
}

// Refuses an empty value, as in --scene "", though out has been overwritten by then.
bool text(const std::string& v, std::string& out) {
    out = v;
    return !v.empty();
}

// Rows appear in the help in this order. A null value word marks a plain switch; the others take
// the next argument. apply returns whether the value was accepted, and switches use the fact that
// an assignment yields the value assigned, here true. --script sets headless in the same way from
// the result of text(), so an empty file name leaves it false and is reported as an error.
constexpr CommandLineOption kOptions[] = {
    {"--headless", nullptr, "run without a window, sound device or real time", "",
     [](CommandLine& cl, const std::string&) { return cl.headless = true; }},
    {"--script", "FILE", "run the actions in FILE, then exit (implies --headless)", "needs a value",
     [](CommandLine& cl, const std::string& v) { return cl.headless = text(v, cl.scriptFile); }},
    {"--trace", "FILE|-", "write the trace (JSON Lines) to FILE, - for standard output", "needs a value",
     [](CommandLine& cl, const std::string& v) { return text(v, cl.traceFile); }},
    {"--trace-calls", nullptr, "also trace every delayed call, repeating call and routine step", "",
     [](CommandLine& cl, const std::string&) { return cl.traceCalls = true; }},
    {"--seed", "N", "seed of the game's random generator (default 1)", "needs a whole number",
     [](CommandLine& cl, const std::string& v) { return parseNumber(v, cl.seed); }},
    {"--data-dir", "DIR", "folder of the preference store, created if missing", "needs a value",
     [](CommandLine& cl, const std::string& v) { return text(v, cl.dataDir); }},
    {"--scene", "NAME", "first scene (default _Splash)", "needs a value",
     [](CommandLine& cl, const std::string& v) { return cl.sceneGiven = text(v, cl.scene); }},
    {"--fps", "N", "frames per second of game time, 1 to 1000 (default 60)",
     "needs a whole number from 1 to 1000",
     [](CommandLine& cl, const std::string& v) {
         // The number is stored before its range is tested. That does no harm, because a false
         // result makes parseCommandLine() discard the whole record.
         return parseNumber(v, cl.fps) && cl.fps >= 1 && cl.fps <= 1000;
     }},
    {"--fixed-step", "S", "length of the fixed (physics) step in seconds (default 0.02)",
     "needs seconds from 0.001 to 1",
     [](CommandLine& cl, const std::string& v) {
         // from_chars also reads "nan" and "inf"; both fail here, since comparisons with NaN are
         // false and infinity is above 1.
         return parseNumber(v, cl.fixedStep) && cl.fixedStep >= 0.001 && cl.fixedStep <= 1;
     }},
    {"--max-time", "S", "stop after S seconds of game time (default 600)", "needs a number of seconds",
     [](CommandLine& cl, const std::string& v) {
         // Infinity would pass the test against 0, so isfinite() is needed to keep it out. Zero is
         // allowed.
         return parseNumber(v, cl.maxTime) && std::isfinite(cl.maxTime) && cl.maxTime >= 0;
     }},
    {"--online", "yes|no", "internet reachability at start (default yes)", "takes yes or no",
     [](CommandLine& cl, const std::string& v) { return pick(v, "yes", "no", cl.online); }},
    {"--ads", "fill|nofill", "whether the simulated ad network fills requests (default fill)",
     "takes fill or nofill",
     [](CommandLine& cl, const std::string& v) { return pick(v, "fill", "nofill", cl.adsFill); }},
    {"--video", "watch|skip", "how shown rewarded videos end (default watch)", "takes watch or skip",
     [](CommandLine& cl, const std::string& v) { return pick(v, "watch", "skip", cl.videoWatch); }},
    {"--check-data", nullptr, "check every scene, prefab and asset; exit 0 if all are sound, 1 otherwise", "",
     [](CommandLine& cl, const std::string&) { return cl.checkData = true; }},
    {"--assets", "DIR", "the asset folder (default: assets/ next to the binary, else the source tree's)",
     "needs a value", [](CommandLine& cl, const std::string& v) { return text(v, cl.assetDir); }},
    {"--lang", "CODE",
     "the language: en, es, pt-BR, fr, de, it, ru, tr, ja, ko, zh-Hans (default: the one chosen in "
     "the settings, else the desktop's locale; headless, English)",
     "takes en, es, pt-BR, fr, de, it, ru, tr, ja, ko or zh-Hans",
     [](CommandLine& cl, const std::string& v) {
         // Codes must match the table exactly, so "pt-br" is refused. The table decides what is
         // accepted, while the lists in the two texts above are written by hand and have to be
         // kept in step with it.
         if (!TextTable::findLanguage(v)) return false;
         cl.language = v;
         return true;
     }},
    {"--texts", nullptr, "print every text of the language (--lang, default en) as KEY<TAB>TEXT lines, exit",
     "", [](CommandLine& cl, const std::string&) { return cl.printTexts = true; }},
    {"--window", "WxH", "the window's first size in pixels (default 1280x720)",
     "needs a size such as 1920x1080, each side from 16 to 16384",
     [](CommandLine& cl, const std::string& v) {
         const auto x = v.find('x');
         // Without this test a lone "1920" would be taken as 1920x1920: npos as a length keeps the
         // whole string, and npos + 1 wraps to 0 and keeps it again.
         if (x == std::string::npos) return false;
         int w = 0, h = 0;
         // For "1920x1080" the x is at 4, so the parts are "1920" and "1080". A missing side is an
         // empty string and fails, and a second x fails as part of the height.
         if (!parseNumber(std::string_view(v).substr(0, x), w) ||
             !parseNumber(std::string_view(v).substr(x + 1), h))
             return false;
         // Both limits are themselves allowed. The sizes are kept in locals until here, so width
         // and height are only stored as a checked pair.
         if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
         cl.windowWidth = w, cl.windowHeight = h;
         return true;
     }},
    {"--profile-start", nullptr,
     "print what each step of the start costs; in a window, exit after the first frame", "",
     [](CommandLine& cl, const std::string&) { return cl.profileStart = true; }},
    {"--profile-frames", nullptr,
     "in a window, print the frames' median and slowest times when the game ends", "",
     [](CommandLine& cl, const std::string&) { return cl.profileFrames = true; }},
    {"--help", nullptr, "print this help and exit (also -h)", "",
     [](CommandLine& cl, const std::string&) { return cl.help = true; }},
};

// Fills up to the column width but leaves at least two spaces: a left part of 12 characters grows
// to 26, while one of 40 in a 40-wide column becomes 42 and pushes its meaning to the right.
std::string padded(std::string s, std::size_t width) {
    s.resize(std::max(width, s.size() + 2), ' ');
    return s;
}

} // namespace

// The span refers to a constant table, so it stays valid for the whole run.
std::span<const CommandLineOption> commandLineOptions() {
    return kOptions;
}

std::string commandLineUsage() {
    return "usage: woolly                          play in a window\n"
           "       woolly --headless [options]     run without a window, driven by --script\n"
           "       woolly --check-data [--assets DIR]\n"
           "       woolly --texts [--lang CODE]\n"
           "       woolly --help\n";
}

// Options and script actions are listed from their tables, so new ones show up by themselves. The
// usage lines and the exit statuses are fixed text and must be changed by hand when the behaviour
// they describe changes.
std::string commandLineHelp() {
    std::string out = commandLineUsage() + "\noptions:\n";
    for (const CommandLineOption& o : kOptions) {
        std::string left = std::string("  ") + o.name;
        // A switch has a null value word, which must not be made into a std::string.
        if (o.value) left += std::string(" ") + o.value;
        out += padded(left, 26) + o.meaning + "\n";
    }
    out += "\nscript actions (one a line; # starts a comment; see docs/runner.md):\n";
    for (const RunnerAction& a : runnerActions())
        out += padded(std::string("  ") + a.usage, 40) + a.meaning + "\n";
    out += "\nexit status: 0 the script ran to its end, the game quit or --max-time was reached;\n"
           "             1 an until or quiet check failed; 2 a usage, script or data error\n";
    return out;
}

// Starts at 1 because argv[0] is the program. Options apply in order onto one record, so a
// repeated one overrides the earlier: "--fps 30 --fps 60" gives 60. Options not given keep the
// record's defaults, and combinations of options are not judged here.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string* error) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h") arg = "--help";
        // Names are compared whole, so "--fps=30" is an unknown option; the value has to be a
        // separate argument.
        const auto* option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                          [&](const CommandLineOption& o) { return arg == o.name; });
        if (option == std::end(kOptions)) {
            if (error) *error = "woolly: unknown option " + std::string(argv[i]);
            return std::nullopt;
        }
        std::string value;
        if (option->value) {
            // The count is tested first, so argv is not read past its end. The next argument is
            // taken as the value whatever it looks like: "--scene --headless" asks for a scene
            // called "--headless". A missing value and a bad one give the same message, such as
            // "woolly: --fps needs a whole number from 1 to 1000".
            if (i + 1 >= argc || !option->apply(cl, value = argv[++i])) {
                if (error) *error = "woolly: " + std::string(option->name) + " " + option->problem;
                return std::nullopt;
            }
        } else {
            // The result can be ignored, because the function of every switch returns true.
            option->apply(cl, value);
        }
    }
    return cl;
}

} // namespace woolly
