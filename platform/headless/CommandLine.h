#pragma once

#include <cstdint>
#include <optional>
#include <span>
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
    std::string language; // --lang; empty: the stored choice, the device's or English
    bool printTexts = false;
    std::string assetDir;
    int windowWidth = 1280; // the window's first size
    int windowHeight = 720;
    bool profileStart = false;
    bool profileFrames = false;
    bool help = false;
};

// One option of the command line: the parser reads it and --help shows it from here.
struct CommandLineOption {
    const char* name;    // "--seed"
    const char* value;   // what follows it ("N", "yes|no"), or nullptr for a switch
    const char* meaning; // one line for --help
    const char* problem; // the end of the usage error for a missing or bad value
    // Takes the value (empty for a switch) into the command line; false when it is bad.
    bool (*apply)(CommandLine& cl, const std::string& value);
};

// Every option, in the order --help lists them.
std::span<const CommandLineOption> commandLineOptions();

// Parses argv; nullopt with one line in `error` on a usage error.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string* error);
// The short usage lines, shown after a usage error.
std::string commandLineUsage();
// What --help prints: the usage, every option and every script action.
std::string commandLineHelp();

} // namespace woolly
