#pragma once

#include <cstdint>
#include <string>

namespace woolly {

// Where sounds are heard: the sound device in a window, nothing in headless runs. The audio
// system keeps every source's state and timing itself, in game time; a backend only plays
// voices it is told to start and stops them when told.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts a clip; returns the voice's id, 0 when it cannot be played.
    virtual std::uint32_t start(const std::string& clip, float volume, bool loop) = 0;
    virtual void setVolume(std::uint32_t voice, float volume) = 0;
    virtual void stop(std::uint32_t voice) = 0;
    // While the game is paused (a full-screen ad) every voice holds still.
    virtual void setPaused(bool paused) = 0;
    // Once a frame: voices waiting for their clips may start.
    virtual void update() {}
    // A new scene is in place: what only the old one played may go.
    virtual void sceneChanged() {}
};

} // namespace woolly
