#pragma once

#include "platform/audio/AudioBackend.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace woolly {

class AudioLibrary;

// The sound device through SDL_mixer: each clip's samples become one chunk in the device's
// format, and every voice gets a mixer channel of its own (more are allocated when all are
// busy), so one-shots overlap. The clips are made ahead of time on a second thread, so that
// the first play of a long music track does not hold up a frame.
class AudioMixerBackend : public AudioBackend {
  public:
    // Opens the device; nullptr with `error` set when there is none.
    static std::unique_ptr<AudioMixerBackend> open(AudioLibrary& library, std::string* error);
    ~AudioMixerBackend() override;
    AudioMixerBackend(const AudioMixerBackend&) = delete;
    AudioMixerBackend& operator=(const AudioMixerBackend&) = delete;

    const char* name() const override { return "mixer"; }
    std::uint32_t start(const std::string& clip, float volume, bool loop) override;
    void setVolume(std::uint32_t voice, float volume) override;
    void stop(std::uint32_t voice) override;
    void setPaused(bool paused) override;

  private:
    struct Chunk {
        std::vector<std::uint8_t> data;
        Mix_Chunk* chunk = nullptr;
    };
    AudioMixerBackend(AudioLibrary& library, int frequency, std::uint16_t format, int channels);
    Mix_Chunk* chunkFor(const std::string& clip);
    int freeChannel();
    int channelOf(std::uint32_t voice) const;

    AudioLibrary& library_;
    int frequency_;
    std::uint16_t format_;
    int outputChannels_;
    int mixChannels_ = 0;
    std::map<std::string, Chunk> chunks_;
    std::vector<std::uint32_t> owner_; // voice id on each mixer channel, 0 when none
    std::map<std::uint32_t, int> channelByVoice_;
    std::uint32_t next_ = 1;
    std::atomic<bool> closing_{false};
    std::thread preparer_;
};

} // namespace woolly
