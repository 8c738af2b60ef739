#pragma once

#include "platform/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace woolly {

class AudioLibrary;

// Sound in the browser through Web Audio: each clip's samples (synthesised from the same
// recipes as on the desktop) become one audio buffer, and every voice is a buffer source of
// its own with a gain, so one-shots overlap. The page's audio context starts suspended and is
// woken by the player's first touch, as browsers require. Clips are made ahead of time, one
// per frame; a long clip (a music track) asked for before it is made is made after the frame
// and starts then, so that no frame waits for it.
class WebAudioBackend : public AudioBackend {
  public:
    // nullptr with `error` set when the browser has no Web Audio.
    static std::unique_ptr<WebAudioBackend> open(AudioLibrary& library, std::string* error);
    ~WebAudioBackend() override;
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;

    const char* name() const override { return "webaudio"; }
    std::uint32_t start(const std::string& clip, float volume, bool loop) override;
    void setVolume(std::uint32_t voice, float volume) override;
    void stop(std::uint32_t voice) override;
    void setPaused(bool paused) override;

    // Makes one more clip ready, if any is left; false once all are.
    bool prepareNext();

  private:
    struct Waiting {
        std::string clip;
        float volume = 1;
        bool loop = false;
    };
    static constexpr float kMadeAtOnce = 2.0f; // seconds

    explicit WebAudioBackend(AudioLibrary& library);
    bool upload(const std::string& clip);

    AudioLibrary& library_;
    std::vector<std::string> toPrepare_;
    std::set<std::string> uploaded_;
    std::map<std::uint32_t, Waiting> waiting_; // voices whose clip is made after the frame
    std::uint32_t next_ = 1;
};

} // namespace woolly
