/*
 * Tracks what a source is playing by the game clock and leaves the sound itself to the
 * AudioSystem. play copies the settings it starts with, so later edits to the clip, loop or music
 * fields wait for the next play.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace woolly {

void AudioSource::play() {
    if (!isLive() || clip.empty()) return;
    Engine& eng = engine();
    AudioSystem* system = eng.system<AudioSystem>();
    // An unknown clip returns before the release below, so a sound already playing goes on.
    if (system && !system->clipExists(clip.name)) {
        system->reportMissing(eng, clip.name);
        return;
    }
    // release and not stop, so restarting a loop writes no "loopstop" line.
    if (playing_) release();
    playing_ = true;
    playingLoop_ = loop;
    playingMusic_ = music;
    startTime_ = eng.clock().time();
    length_ = system ? system->clipLength(clip.name) : 0.0;
    playingClip_ = clip.name;
    sentVolume_ = volume;
    if (music)
        eng.trace().write("music", {{"clip", clip.name}, {"volume", volume}});
    else
        eng.trace().write("sound", {{"clip", clip.name}, {"volume", volume}, {"loop", loop}});
    if (system) system->begin(*this);
}

void AudioSource::stop() {
    if (!playing_) return;
    const bool endsLoop = playingLoop_ && !playingMusic_;
    release();
    if (endsLoop) engine().trace().write("loopstop", {{"clip", playingClip_}});
}

void AudioSource::release() {
    if (!playing_) return;
    playing_ = false;
    if (AudioSystem* system = engine().system<AudioSystem>()) system->end(*this);
    voice_ = 0;
}

// Worked out from the clock: a one-shot of 0.5 s started at 2.0 is over at 2.5, even if the system
// has not released it yet.
bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    return playingLoop_ || engine().clock().time() < startTime_ + length_;
}

double AudioSource::playedTime() const {
    return playing_ ? engine().clock().time() - startTime_ : 0.0;
}

float AudioSource::clipLength() const {
    const AudioSystem* system = engine().system<AudioSystem>();
    return system && !clip.empty() ? system->clipLength(clip.name) : 0.0f;
}

void AudioSource::onEnable() {
    if (playOnStart) play();
}

void AudioSource::onDisable() {
    stop();
}

} // namespace woolly
