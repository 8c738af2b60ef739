#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace woolly {

// The game's command line (see docs/runner.md).
struct CommandLine {
    bool headless = false;
    std::string scriptFile;
    std::string traceFile;
    bool traceCalls = false;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string scene = "_Splash";
    bool sceneGiven = false;
    int fps = 60;
    double fixedStep = 0.02;
    double maxTime = 600;
    bool online = true;
    bool adsFill = true;
    bool videoWatch = true;
    bool checkData = false;
    std::string assetDir;
    bool help = false;
};

// Parses argv; nullopt with one line in `error` on a usage error.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string* error);
const char* commandLineUsage();

} // namespace woolly
