#include "game/levels/ActorMotion.h"

#include "platform/core/GameObject.h"
#include "platform/skeletal/SkeletalAnimation.h"

#include <cmath>

namespace woolly {

bool ActorMotion::approachStep(GameObject& actor, float step) {
    if (actor.localPosition().x <= 0) return true;
    actor.translateLocal({-step, 0, 0});
    return false;
}

bool ActorMotion::moveToTarget(GameObject& actor, Vec3 target, float maxStep) {
    const Vec3 p = actor.position();
    const float dx = target.x - p.x, dy = target.y - p.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    if (dist <= maxStep || dist == 0)
        actor.setPosition({target.x, target.y, 0});
    else
        actor.setPosition({p.x + dx / dist * maxStep, p.y + dy / dist * maxStep, 0});
    return atTarget(actor, target);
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
