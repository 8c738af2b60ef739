/*
 * Plays one named effect for its object: finds the recipe in the particle world, starts the
 * simulation at the current game time and has the world track it. Starting and stopping can pass
 * to child effects, and each child's own flag decides whether they go further down.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/particles/ParticleWorld.h"

namespace woolly {

namespace {

// The effects on the children of `obj`: each child's own, not further down.
template <class Fn> void forChildEffects(GameObject& obj, Fn fn) {
    for (std::size_t i = 0; i < obj.childCount(); ++i)
        if (auto* child = obj.childAt(i)->get<ParticleSystem>()) fn(*child);
}

} // namespace

void ParticleSystem::play() {
    // Comes before the checks below, so an object with no effect of its own still starts its
    // children.
    if (playChildren && isLive()) forChildEffects(object(), [](ParticleSystem& c) { c.play(); });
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
    world->track(*this);
}

void ParticleSystem::stop() {
    simulation_.stopEmitting();
    if (playChildren) forChildEffects(object(), [](ParticleSystem& c) { c.stop(); });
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
