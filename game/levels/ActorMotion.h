#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <string>

namespace woolly {

class GameObject;
class SkeletalAnimation;

// The movements and animations of the animals and people of the level scenes.
class ActorMotion {
  public:
    // An actor entering from the right: while its local x is above 0 it steps left by `step`
    // along its own axes. Returns true on a frame where it is already at 0 or less (arrived).
    static bool approachStep(GameObject& actor, float step);
    // Moves towards `target` in the x-y plane by at most `maxStep`, with z set to 0; a step
    // that would reach or pass the target lands on it. Returns true once the actor stands on
    // the target (squared distance below 1e-10).
    static bool moveToTarget(GameObject& actor, Vec3 target, float maxStep);
    static bool atTarget(const GameObject& actor, Vec3 target);
    // `from` moved towards `to` by at most `maxStep` in all three coordinates; within reach it
    // is `to` exactly.
    static Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep);
    // Clears every track of the actor's animation and sets `animation` on `track`, looping.
    static void behave(SkeletalAnimation* actor, std::int32_t track, const std::string& animation);
    // The same at a playback speed, set before the animation's trace line is written.
    static void behave(SkeletalAnimation* actor, std::int32_t track, const std::string& animation,
                       float speed);
};

} // namespace woolly
