#pragma once

namespace woolly {

class AnimationSystem;
class ComponentRegistry;
class Engine;

// The Animator class for scene data: fields "controller" and "speed"; operations
// "setTrigger", "resetTrigger", "play" and "useController" (each taking a name).
void registerAnimationClasses(ComponentRegistry& registry);
// Puts the animation system into the engine (once), with sprites and UI graphics as the
// targets of colour curves.
AnimationSystem* installAnimation(Engine& engine);

} // namespace woolly
