/*
 * Ties a simulation to the component's life: play finds the named recipe in the ParticleWorld's
 * library, starts it at the current game time and has the world track it, and disabling undoes
 * this.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/particles/ParticleWorld.h"

namespace woolly {

void ParticleSystem::play() {
    if (!isLive() || effect.empty()) return;
    Engine& eng = engine();
    ParticleWorld* world = eng.system<ParticleWorld>();
    if (!world) return;
    const EmitterRecipe* recipe = world->library().find(effect);
    if (!recipe) {
        world->reportMissing(eng, effect);
        return;
    }
    simulation_.start(*recipe, eng.clock().time());
    // Tracking comes after start, so the world receives a simulation that has its recipe.
    world->track(*this);
}

void ParticleSystem::stop() {
    // The component stays tracked, since particles may still be out.
    simulation_.stopEmitting();
}

bool ParticleSystem::isPlaying() const {
    return simulation_.active(engine().clock().time());
}

void ParticleSystem::onEnable() {
    if (playOnStart) play();
}

void ParticleSystem::onDisable() {
    simulation_.clear();
    if (ParticleWorld* world = engine().system<ParticleWorld>()) world->untrack(*this);
}

} // namespace woolly
