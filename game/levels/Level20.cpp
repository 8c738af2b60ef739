/*
 * Picks one of three scenes by the name of the phase object on the first frame, and does nothing
 * when there is no such object or no branch matches. Most of the work is timed calls that end in
 * Clearlevel or FailHere, which set the same two state flags before giving their level flag. The
 * nest scene instead raises GoOnFlower, and the fixed step moves the nest from then on.
 */
#include "game/levels/Level20.h"

#include "game/levels/ActorMotion.h"
#include "game/levels/RepeatPatterns.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

void Level20::onFirstFrame() {
    GameObject* phase = phaseObject();
    if (!phase) return;
    const std::string& stop = phase->name();
    if (stop == "20.1") {
        meetFox(*phase);
    } else if (stop == "20.2") {
        if (IsRightOption) {
            GoOnFlower = true;
        } else {
            later<&Level20::StopLoop>(2.3);
            later<&Level20::FailHere>(2.5);
        }
    } else if (stop == "20.3") {
        repeating<&Level20::partiManage>(0.5, 0.5);
        playParticles(object().child(1));
        if (IsRightOption)
            later<&Level20::ClearAfter>(0.9);
        else
            later<&Level20::BehaveAfter>(3);
    }
}

void Level20::meetFox(GameObject& phase) {
    playClip(roarClip, 0.35f);
    GameObject* spot = phase.child(0);
    GameObject* fox = spot ? spot->child(0) : nullptr;
    auto* anim = fox ? fox->get<SkeletalAnimation>() : nullptr;
    if (!anim) {
        engine().warn(object().name() + ": no fox at child 0 of child 0 of " + phase.name());
        return;
    }
    // BehaveFox reads sAnim, so it has to be stored before the wrong option's call below.
    sAnim = fox->getRef<SkeletalAnimation>();
    if (IsRightOption) {
        fox->setActive(false);
        Clearlevel();
    } else {
        BehaveFox(2, "angry");
        later<&Level20::FailHere>(1);
    }
}

void Level20::onFixedStep() {
    if (GoOnFlower) flyNestToFlowers();
}

void Level20::flyNestToFlowers() {
    GameObject* nest = HoneyNest.get();
    if (!nest) {
        // Looked for again on every step until it turns up; the miss is told once.
        nest = engine().tryFindByName("HoneyNest");
        if (nest)
            HoneyNest = nest->ref();
        else if (!nestMissingWarned_) {
            engine().warn(object().name() + ": no HoneyNest in the scene");
            nestMissingWarned_ = true;
        }
        // The step that finds the nest only stores it; movement starts with the next one.
        return;
    }
    // The target is worked out anew on each step, so it follows the option if that moves. With a
    // fixed step of 0.02 s the nest covers at most 0.05 units a step.
    const Vec3 target = object().position() + BeeOffset;
    nest->setPosition(
        ActorMotion::moveTowards(nest->position(), target, nestSpeed * engine().clock().fixedDelta()));
    // The nest keeps moving on later steps, but the two timers may be started only once.
    if (LoopOnce) return;
    later<&Level20::StopLoop>(0.9);
    later<&Level20::Clearlevel>(1);
    LoopOnce = true;
}

void Level20::partiManage() {
    // Once the stop is over, by either ending, a further run hides child 0 and no longer
    // alternates the effect.
    if (IsCleared) {
        setRendererEnabled(object().child(0), false);
        return;
    }
    RepeatPatterns::alternate(pBool, object().child(1), [this] {
        if (!isWin) playClip(roarClip, 0.35f);
    });
}

void Level20::ClearAfter() {
    setAnimatorEnabled(false);
    Clearlevel();
    object().setActive(false);
}

void Level20::BehaveAfter() {
    behaveSheep(3, "4-running sheep");
    setSheepWalking(true);
    later<&Level20::FailAfter>(0.35);
}

void Level20::FailAfter() {
    setSheepWalking(false);
    GameObject* rod = engine().findByName("WoodRod");
    if (!rod) return;
    // The rod's animation gets 0.1 s to show before the red flag is given.
    setAnimatorEnabled(true, rod);
    later<&Level20::FailHere>(0.1);
}

void Level20::BehaveFox(std::int32_t AnimIndex, const std::string& clipName) {
    ActorMotion::behave(sAnim.get(), AnimIndex, clipName);
}

void Level20::FailHere() {
    // Set on failure as well as on success: here it means that the stop has ended, and it silences
    // the roar in partiManage.
    isWin = true;
    IsCleared = true;
    giveRedFlag();
}

void Level20::Clearlevel() {
    isWin = true;
    IsCleared = true;
    giveGreenFlag();
}

void Level20::StopLoop() {
    if (SoundManager* s = sound()) s->stopLoop();
}

} // namespace woolly
