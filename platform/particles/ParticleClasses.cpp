/*
 * Binds the particle component's fields and its play and stop operations to the names used for
 * them in scene data, so these strings must match that data.
 */
#include "platform/particles/ParticleClasses.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/particles/ParticleSystem.h"

namespace woolly {

void registerParticleClasses(ComponentRegistry& registry) {
    registry.add<ParticleSystem>("ParticleSystem")
        .field("Effect", &ParticleSystem::effect)
        .field("PlayOnStart", &ParticleSystem::playOnStart)
        .field("SortingOrder", &ParticleSystem::sortingOrder)
        .field("PlayChildren", &ParticleSystem::playChildren)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop);
}

} // namespace woolly
