/*
 * Maps the scene data names of an audio source's fields and operations to the members of
 * AudioSource, so that scenes can set them and call play and stop.
 */
#include "platform/audio/AudioClasses.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"

namespace woolly {

void registerAudioClasses(ComponentRegistry& registry) {
    registry.add<AudioSource>("AudioSource")
        .field("Clip", &AudioSource::clip)
        .field("Volume", &AudioSource::volume)
        .field("Loop", &AudioSource::loop)
        .field("Music", &AudioSource::music)
        .field("PlayOnStart", &AudioSource::playOnStart)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

} // namespace woolly
