#pragma once

#include "platform/audio/AudioBackend.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace woolly {

class AudioLibrary;

// The sound device through SDL_mixer, opened mono (every clip is mono): each clip becomes one
// chunk of 16-bit samples in the device's format, and every voice gets a mixer channel of its
// own (more are allocated when all are busy), so one-shots overlap.
//
// A clip is made when it is first needed, on a worker thread, so that no frame waits for it:
// the voice starts as soon as its clip is ready (a short clip a frame or so late). Only the
// 16-bit chunk is kept; a new scene lets go of the chunks of clips that are not playing, so
// what is kept is what the current scene plays.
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
    void update() override;
    void sceneChanged() override;

  private:
    struct Chunk {
        std::vector<std::uint8_t> data;
        Mix_Chunk* chunk = nullptr;
    };
    // A voice asked for before its clip was ready.
    struct Waiting {
        std::string clip;
        float volume = 1;
        bool loop = false;
    };
    AudioMixerBackend(AudioLibrary& library, int frequency, std::uint16_t format, int channels);
    void request(const std::string& clip);
    void workerLoop();
    bool play(std::uint32_t voice, Mix_Chunk* chunk, float volume, bool loop);
    int freeChannel();
    int channelOf(std::uint32_t voice) const;

    AudioLibrary& library_;
    int frequency_;
    std::uint16_t format_;
    int outputChannels_;
    int mixChannels_ = 0;
    std::map<std::string, Chunk> chunks_;
    std::map<std::uint32_t, Waiting> waiting_;
    std::vector<std::uint32_t> owner_; // voice id on each mixer channel, 0 when none
    std::map<std::uint32_t, int> channelByVoice_;
    std::uint32_t next_ = 1;
    bool paused_ = false;

    // The worker: clips to make, and the samples made (in the device's format).
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> toMake_;
    std::set<std::string> asked_; // queued or being made
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> made_;
    bool closing_ = false;
    std::thread worker_;
};

} // namespace woolly
