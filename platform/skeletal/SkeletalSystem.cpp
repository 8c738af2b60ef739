/*
 * Keeps handles to the built figures and to those with unwritten trace lines, and serves both
 * lists from the engine's step callbacks. Figures enter through figureCreated() and
 * tracePending(); the handles do not stop a figure from being destroyed.
 */
#include "platform/skeletal/SkeletalSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneSource.h"
#include "platform/skeletal/SkeletalAnimation.h"

#include <algorithm>
#include <memory>

namespace woolly {

SkeletalSystem& SkeletalSystem::of(Engine& engine) {
    if (auto* s = engine.system<SkeletalSystem>()) return *s;
    // Without a scene library (a bare engine) there is no asset folder to read rigs from.
    std::filesystem::path folder =
        engine.scenes() ? engine.scenes()->root() / "rigs" : std::filesystem::path();
    return *engine.addSystem(std::make_unique<SkeletalSystem>(std::move(folder)));
}

namespace {
Ref<SkeletalAnimation> refOf(SkeletalAnimation& figure) {
    return Ref<SkeletalAnimation>(std::static_pointer_cast<SkeletalAnimation>(figure.shared_from_this()));
}
} // namespace

void SkeletalSystem::figureCreated(SkeletalAnimation& figure) {
    figures_.push_back(refOf(figure));
}

void SkeletalSystem::tracePending(SkeletalAnimation& figure) {
    // One entry per figure is enough, since flushAnimTrace() writes all its queued sets. A figure
    // that has flushed itself meanwhile stays listed and then writes nothing.
    for (auto& p : pending_)
        if (p.get() == &figure) return;
    pending_.push_back(refOf(figure));
}

void SkeletalSystem::flushAnimTraces() {
    // Flushing writes trace lines only; it cannot queue new sets.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending)
        if (auto* f = p.get()) f->flushAnimTrace();
}

void SkeletalSystem::fixedStep(Engine&, float) {
    flushAnimTraces();
}

void SkeletalSystem::input(Engine&) {
    flushAnimTraces();
}

void SkeletalSystem::sceneChanged(Engine&) {
    flushAnimTraces();
}

void SkeletalSystem::lateFrame(Engine&, float dt) {
    flushAnimTraces();
    // Only destroyed figures leave the list; one that is merely not live stays and moves on again
    // once it is live.
    std::erase_if(figures_, [](const Ref<SkeletalAnimation>& f) { return !f.alive() || f->destroyed(); });
    for (std::size_t i = 0; i < figures_.size(); ++i)
        if (auto* f = figures_[i].get(); f && f->isLive()) f->advance(dt);
}

} // namespace woolly
