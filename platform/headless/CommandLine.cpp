#include "platform/headless/CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace woolly {

namespace {
template <class T> bool parseNumber(std::string_view s, T& out) {
    const char* end = s.data() + s.size();
    auto res = std::from_chars(s.data(), end, out);
    return res.ec == std::errc() && res.ptr == end;
}
} // namespace

const char* commandLineUsage() {
    return "usage: woolly [--headless] [--script FILE] [--trace FILE|-] [--trace-calls] [--seed N]\n"
           "              [--data-dir DIR] [--scene NAME] [--fps N] [--fixed-step S] [--max-time S]\n"
           "              [--online yes|no] [--ads fill|nofill] [--video watch|skip] [--check-data]\n"
           "              [--assets DIR]\n";
}

std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string* error) {
    CommandLine cl;
    auto fail = [&](const std::string& msg) -> std::optional<CommandLine> {
        if (error) *error = "woolly: " + msg;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--trace-calls") {
            cl.traceCalls = true;
        } else if (arg == "--check-data") {
            cl.checkData = true;
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--script" || arg == "--trace" || arg == "--data-dir" || arg == "--scene" ||
                   arg == "--assets") {
            if (!value(v) || v.empty()) return fail(std::string(arg) + " needs a value");
            if (arg == "--script")
                cl.scriptFile = v, cl.headless = true;
            else if (arg == "--trace")
                cl.traceFile = v;
            else if (arg == "--data-dir")
                cl.dataDir = v;
            else if (arg == "--assets")
                cl.assetDir = v;
            else
                cl.scene = v, cl.sceneGiven = true;
        } else if (arg == "--seed") {
            if (!value(v) || !parseNumber(v, cl.seed)) return fail("--seed needs a whole number");
        } else if (arg == "--fps") {
            if (!value(v) || !parseNumber(v, cl.fps) || cl.fps < 1 || cl.fps > 1000)
                return fail("--fps needs a whole number from 1 to 1000");
        } else if (arg == "--fixed-step") {
            if (!value(v) || !parseNumber(v, cl.fixedStep) || !(cl.fixedStep >= 0.001 && cl.fixedStep <= 1))
                return fail("--fixed-step needs seconds from 0.001 to 1");
        } else if (arg == "--max-time") {
            if (!value(v) || !parseNumber(v, cl.maxTime) || !std::isfinite(cl.maxTime) || cl.maxTime < 0)
                return fail("--max-time needs a number of seconds");
        } else if (arg == "--online") {
            if (!value(v) || (v != "yes" && v != "no")) return fail("--online takes yes or no");
            cl.online = v == "yes";
        } else if (arg == "--ads") {
            if (!value(v) || (v != "fill" && v != "nofill")) return fail("--ads takes fill or nofill");
            cl.adsFill = v == "fill";
        } else if (arg == "--video") {
            if (!value(v) || (v != "watch" && v != "skip")) return fail("--video takes watch or skip");
            cl.videoWatch = v == "watch";
        } else {
            return fail("unknown option " + std::string(arg));
        }
    }
    return cl;
}

} // namespace woolly
