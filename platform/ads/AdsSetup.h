#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace woolly {

class AdNetwork;
class Engine;
class HeadlessRunner;
struct CommandLine;

// Sets up the game's advertising for one run: reachability from --online, the simulated
// network (fill from --ads, video ending from --video, unit identifiers from
// assets/config/ads.json, problems reported as data errors), the ad overlay with its close
// button, and, for a headless run, the script actions `online`, `ads` and `video`. Call it
// once, after the engine has its scene library.
AdNetwork& installAds(Engine& engine, const CommandLine& commandLine, HeadlessRunner* runner);

// For --check-data: the problems of assets/config/ads.json and assets/config/game.json under
// `assetRoot`, one line each naming the file and the key.
std::vector<std::string> checkConfigFiles(const std::filesystem::path& assetRoot);

} // namespace woolly
