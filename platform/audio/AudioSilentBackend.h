#pragma once

#include "platform/audio/AudioBackend.h"

#include <map>

namespace woolly {

// The headless twin of the sound device: voices are only bookkeeping, nothing is heard and no
// device is opened.
class AudioSilentBackend : public AudioBackend {
  public:
    const char* name() const override { return "silent"; }
    std::uint32_t start(const std::string& clip, float volume, bool loop) override;
    void setVolume(std::uint32_t voice, float volume) override;
    void stop(std::uint32_t voice) override;
    void setPaused(bool paused) override { paused_ = paused; }

    struct Voice {
        std::string clip;
        float volume = 1;
        bool loop = false;
    };
    // The voices started and not yet stopped, by id.
    const std::map<std::uint32_t, Voice>& voices() const { return voices_; }
    bool paused() const { return paused_; }

  private:
    std::map<std::uint32_t, Voice> voices_;
    std::uint32_t next_ = 1;
    bool paused_ = false;
};

} // namespace woolly
