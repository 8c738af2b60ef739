/*
 * Describes Animator to the scene registry and puts the animation system into an engine, together
 * with the component classes whose colour it may change.
 */
#include "platform/anim/AnimationSetup.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"

namespace woolly {

void registerAnimationClasses(ComponentRegistry& registry) {
    registry.add<Animator>("Animator")
        .assetField("controller", &Animator::controllerName, "controller")
        .field("speed", &Animator::speed)
        .op("setTrigger", &Animator::setTrigger)
        .op("resetTrigger", &Animator::resetTrigger)
        .op("play", &Animator::play)
        .op("useController", &Animator::useController);
}

AnimationSystem* installAnimation(Engine& engine) {
    // A second call returns the system already in place, so the colour targets below are not
    // registered twice.
    if (auto* system = engine.system<AnimationSystem>()) return system;
    auto* system = engine.addSystem(std::make_unique<AnimationSystem>(engine));
    system->addColorTarget<SpriteRenderer>();
    system->addColorTarget<Graphic>(); // UI images and texts
    return system;
}

} // namespace woolly
