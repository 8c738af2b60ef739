#pragma once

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

} // namespace woolly
