/*
 * Keeps voices as map entries only. Ids start at 1 because a backend returns 0 for a clip it
 * cannot play.
 */
#include "platform/audio/AudioSilentBackend.h"

namespace woolly {

std::uint32_t AudioSilentBackend::start(const std::string& clip, float volume, bool loop) {
    const std::uint32_t id = next_++;
    voices_[id] = Voice{clip, volume, loop};
    return id;
}

void AudioSilentBackend::setVolume(std::uint32_t voice, float volume) {
    // An id that is not in the map is ignored.
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void AudioSilentBackend::stop(std::uint32_t voice) {
    voices_.erase(voice);
}

} // namespace woolly
