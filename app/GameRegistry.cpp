/*
 * Fills a component registry by passing it to the audio, particle, skeletal, render, physics,
 * animation and UI trace code, then to the game's own scripts; GameSetup::open() runs this before
 * adding a build's extra classes and opening the scene library.
 */
#include "app/GameRegistry.h"

#include "game/GameScripts.h"
#include "platform/anim/AnimationSetup.h"
#include "platform/audio/AudioClasses.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/headless/UiTraceTag.h"
#include "platform/particles/ParticleClasses.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/skeletal/SkeletalClasses.h"
#include "platform/ui/RenderClasses.h"

namespace woolly {

void registerGameClasses(ComponentRegistry& registry) {
    registerAudioClasses(registry);
    registerParticleClasses(registry);
    registerSkeletalClasses(registry);
    registerRenderClasses(registry);
    registerPhysicsClasses(registry);
    registerAnimationClasses(registry);
    UiTraceTag::bind(registry);
    registerGameScripts(registry);
}

} // namespace woolly
