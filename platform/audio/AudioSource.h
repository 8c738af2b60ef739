#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <string>

namespace woolly {

// Plays one clip at a time on its object. Time is game time: a one-shot plays for its clip's
// length from the moment it starts, a loop until it is stopped. A source stops when it is
// disabled, its object is deactivated or destroyed.
class AudioSource : public Component {
  public:
    AudioClipRef clip;
    float volume = 1; // 0..1; a change while playing is heard at once
    bool loop = false;
    bool music = false;       // a music track: writes "music" lines instead of "sound" lines
    bool playOnStart = false; // starts by itself each time it is enabled

    // Starts the clip from its beginning (a playing clip is cut and started anew). Nothing
    // happens without a clip, while the source is not live, or when the clip is unknown (a
    // warn line names it).
    void play();
    // Ends the sound at once; stopping a loop writes a "loopstop" line.
    void stop();
    bool isPlaying() const;
    // The clip now playing (or that last played) and seconds since it started.
    const std::string& playingClip() const { return playingClip_; }
    double playedTime() const;
    // Length in seconds of the clip in `clip`, 0 when unknown.
    float clipLength() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioSystem;
    // Lets go of the voice without a trace line.
    void release();

    bool playing_ = false;
    bool playingLoop_ = false;
    bool playingMusic_ = false;
    double startTime_ = 0;
    double length_ = 0;
    std::string playingClip_;
    std::uint32_t voice_ = 0;
    float sentVolume_ = 1;
};

} // namespace woolly
