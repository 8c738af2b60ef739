#pragma once

#include "app/GameContent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneLibrary.h"
#include "platform/data/TextTable.h"
#include "platform/headless/CommandLine.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace woolly {

class AnimationSystem;
class HeadlessRunner;
class PreferenceStore;
class VideoLayer;

// One run of the game put together: the engine, every class scene data may name, the scene
// library over the asset folder (and the build's overlays), sound, particles, drawing and
// UI, physics, animation and ads. The objects kept across scenes come from the library's
// build order when the first scene starts. The game's entry point and the tests' in-process
// harness both set up through here, so they cannot drift apart.
class GameSetup {
  public:
    // The engine runs at the command line's frame rate, fixed step and seed; `window` says
    // whether a window will show it. Nothing else happens until open().
    GameSetup(const CommandLine& commandLine, std::filesystem::path assets, bool window);
    ~GameSetup();
    GameSetup(const GameSetup&) = delete;
    GameSetup& operator=(const GameSetup&) = delete;

    // Sets everything up in the engine. The app picks the sound backend (`openAudio`; empty
    // is the silent twin); `runner`, when given, gets the script actions of the ads. False
    // with one line when the asset folder cannot be opened.
    bool open(const GameContent& content, const AudioSystem::BackendOpener& openAudio, HeadlessRunner* runner,
              std::string* error);

    Engine& engine() { return engine_; }
    SceneLibrary& library() { return library_; }
    TextTable& texts() { return texts_; }
    VideoLayer& video() { return *video_; }
    const std::filesystem::path& assets() const { return assets_; }

    // Sound recipes and particle effects that could not be read, one line each.
    const std::vector<std::string>& mediaProblems() const { return mediaProblems_; }
    // Every problem of the data, one line each naming the file and the place (--check-data).
    std::vector<std::string> checkData();

    // The preference store from now on; every write is traced as a `pref` line.
    void usePreferences(std::unique_ptr<PreferenceStore> store);
    // The run's language: --lang, else the one the player chose in the settings (stored), else
    // `device` (the desktop's locale, the browser's languages; "" headless), else English.
    std::string chooseLanguage(const std::string& device);
    // Lets go of the preference store (before the run's end, while the engine still lives).
    void closePreferences();

  private:
    CommandLine commandLine_;
    std::filesystem::path assets_;
    TextTable texts_; // before the engine, which reads it until its end
    Engine engine_;
    SceneLibrary library_;
    std::vector<std::string> mediaProblems_;
    std::unique_ptr<VideoLayer> video_;
    AnimationSystem* animation_ = nullptr;
    std::unique_ptr<PreferenceStore> prefs_;
};

} // namespace woolly
