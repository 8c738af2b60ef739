#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/core/EngineSystem.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace woolly {

class AudioSource;
class Engine;

// Keeps the playing sources in game time and hands their voices to a backend: the sound
// device in a window, the silent twin headless. Each frame it ends the one-shots whose time
// is up and passes volume changes of playing sources on to their voices.
class AudioSystem : public EngineSystem {
  public:
    AudioSystem(std::unique_ptr<AudioLibrary> library, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // Opens the voices' way out for the clips of a library: the app picks it (the sound
    // device in a window). Empty, or returning nullptr: the silent twin.
    using BackendOpener = std::function<std::unique_ptr<AudioBackend>(AudioLibrary&)>;

    // Loads the clips of `assetRoot`/audio and adds the system to the engine, with the
    // backend `openBackend` gives (silent without one). Broken recipes are left out, each
    // reported as one line into `problems`, or on stderr without it.
    static AudioSystem& install(Engine& engine, const std::filesystem::path& assetRoot,
                                const BackendOpener& openBackend = {},
                                std::vector<std::string>* problems = nullptr);

    AudioLibrary& library() { return *library_; }
    AudioBackend& backend() { return *backend_; }
    bool clipExists(const std::string& name) const { return library_->has(name); }
    float clipLength(const std::string& name) const { return library_->clipLength(name); }
    // Sources started and not yet ended or stopped (a one-shot ends at the sweep after its time).
    std::size_t activeSources() const { return active_.size(); }

    // While the app is in the background every voice holds still, whatever else pauses them,
    // and goes on from where it was when the app comes back.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }
    // Seconds into its clip of the music track that plays (a loop counts from its last
    // start over), or a negative number when none plays.
    double musicPosition(const Engine& engine) const;

    void lateFrame(Engine& engine, float dt) override;
    void pausedFrame(Engine& engine, float dt) override;
    void sceneChanged(Engine& engine) override;

  private:
    friend class AudioSource;
    void begin(AudioSource& source);
    void end(AudioSource& source);
    void reportMissing(Engine& engine, const std::string& clip);

    std::unique_ptr<AudioLibrary> library_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> active_;
    std::set<std::string> reported_;
    bool paused_ = false;    // a full-screen ad holds the game
    bool suspended_ = false; // the app is in the background
};

// Whether a clip of that name exists in the engine's audio system (every name does when the
// engine has none). For data checks.
bool audioClipExists(const Engine& engine, const std::string& name);

} // namespace woolly
