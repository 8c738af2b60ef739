/*
 * Moves level actors by one step per call and switches their looping animations. The functions
 * keep no state of their own, so callers repeat the movement calls each frame and watch the
 * returned bool for arrival.
 */
#include "game/levels/ActorMotion.h"

#include "platform/core/GameObject.h"
#include "platform/skeletal/SkeletalAnimation.h"

#include <cmath>

namespace woolly {

bool ActorMotion::approachStep(GameObject& actor, float step) {
    if (actor.localPosition().x <= 0) return true;
    // An unrotated actor at local x 0.05 with a step of 0.08 lands on -0.03; the next call returns
    // true without moving it.
    actor.translateLocal({-step, 0, 0});
    return false;
}

bool ActorMotion::moveToTarget(GameObject& actor, Vec3 target, float maxStep) {
    const Vec3 p = actor.position();
    actor.setPosition(moveTowards({p.x, p.y, 0}, {target.x, target.y, 0}, maxStep));
    // atTarget also compares z, so arrival needs a target whose z is about 0.
    return atTarget(actor, target);
}

Vec3 ActorMotion::moveTowards(Vec3 from, Vec3 to, float maxStep) {
    const Vec3 d = to - from;
    const float dist = std::sqrt(d.sqrMagnitude());
    if (dist <= maxStep || dist == 0) return to;
    return from + d * (maxStep / dist);
}

bool ActorMotion::atTarget(const GameObject& actor, Vec3 target) {
    return (actor.position() - target).sqrMagnitude() < 1e-10f;
}

void ActorMotion::behave(SkeletalAnimation* actor, std::int32_t track, const std::string& animation) {
    if (!actor) return;
    behave(actor, track, animation, actor->speed());
}

void ActorMotion::behave(SkeletalAnimation* actor, std::int32_t track, const std::string& animation,
                         float speed) {
    if (!actor) return;
    actor->clearTracks();
    actor->setAnimation(track, animation, true);
    actor->setSpeed(speed);
    actor->flushAnimTrace();
}

} // namespace woolly
