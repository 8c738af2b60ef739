/*
 * Keeps two scenes apart in one class. At the dune, contacts become delayed digs and HitInt is the
 * stage reached, while aInt counts the wrong option's scrapes. At the bull stop, onFrame looks for
 * the option objects by name until they turn up, and the stored references choose the bull's
 * reaction. LoopOnce, a and b each let one reaction happen a single time.
 */
#include "game/levels/Level8.h"

#include "game/levels/ActorMotion.h"
#include "game/levels/ImpactEffect.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

void Level8::onFirstFrame() {
    fetchSoundManager();
    if (atStop("8.1")) {
        if (!IsRightOption) {
            // Runs fall at 0.7 s and 1.7 s, so two scrapes are due before the failure at 1.75 s.
            repeating<&Level8::PWait>(0.7, 1);
            later<&Level8::FailHere>(1.75);
        }
        return;
    }
    if (GameObject* bull = engine().findByTag("Bull")) {
        Bull = bull->ref();
        BullBegave(2, "Run");
    }
}

void Level8::PWait() {
    if (aInt > loudDigs - 1) return;
    ++aInt;
    playClip(digClip, 0.4f);
    playParticles(object().child(1));
}

void Level8::onTriggerContact(const Contact& contact) {
    if (contact.otherName != "Dune" || !contact.other) return;
    PartiWait(contact.other->ref());
}

void Level8::PartiWait(Ref<GameObject> dune) {
    routine<&Level8::PartiWait>([this, dune](int step) -> std::optional<double> {
        if (step == 0) return digWait;
        dig(dune.get());
        return std::nullopt;
    });
}

void Level8::dig(GameObject* dune) {
    // HitInt starts at -1: the first dig shows child 0 and the fourth reaches stage 3, which opens
    // the way. Two more digs may still show stages 4 and 5 without a sound; after that digs are
    // ignored.
    if (HitInt > lastStage - 1) return;
    impacts::DuneSand.spawnAt(object());
    ++HitInt;
    showOnlyChild(dune, HitInt);
    if (HitInt > openingStage) return;
    playClip(digClip, 0.4f);
    if (HitInt == openingStage) openTheWay();
}

void Level8::openTheWay() {
    // Without its collider and body the tool makes no new contacts, but a dig already waiting can
    // still complete. The object is hidden, not deactivated.
    if (auto* collider = object().get<Collider>()) object().removeComponent(collider);
    if (auto* body = object().get<RigidBody>()) object().removeComponent(body);
    setRendererEnabled(&object(), false);
    giveGreenFlag(2);
}

void Level8::onFrame() {
    GameObject* bull = Bull.get();
    if (!bull || !atStop("8.2")) return;
    bullStep(*bull);
}

void Level8::bullStep(GameObject& bull) {
    if (!RightObj && !WrongObj && !LoopOnce) {
        // Until an option is noticed, the bull takes a step only on frames when the sheep is near
        // the stop. When approachStep reports true it changes to its idle loop, with a sound only
        // if the sheep is to its left.
        if (sheepNearStop(bullSeesSheep) && ActorMotion::approachStep(bull, bullApproachStep)) {
            GameObject* sheep = engine().tryFindByTag("Player");
            if (sheep && sheep->position().x < bull.position().x) playClip(digClip, 0.4f);
            BullBegave(4, "ideal");
            LoopOnce = true;
        }
    }
    noticeOption("RightObj", RightObj);
    noticeOption("WrongObj", WrongObj);
    if (GameObject* food = RightObj.get()) {
        // bullRunStep is a distance for one frame. The bull is still moved on frames after it
        // arrives; a guards only the eating and its timer.
        if (ActorMotion::moveToTarget(bull, food->position(), bullRunStep) && !a) {
            a = true;
            BullBegave(5, "ideal eat");
            later<&Level8::Clearlevel>(2);
        }
    }
    if (WrongObj && !b) {
        b = true;
        playClip(roarClip, 0.4f);
        later<&Level8::FailHere>(2);
        // noticeOption has just started the run in this same frame, so the roar must come after it
        // to replace that animation.
        BullBegave(4, "ideal SPEAK");
    }
}

void Level8::noticeOption(const char* name, Ref<GameObject>& kept) {
    // Once an option is stored it is not searched for again, so the run animation starts at the
    // moment of discovery and is not restarted on each frame.
    if (kept) return;
    GameObject* found = engine().tryFindByName(name);
    if (!found) return;
    BullBegave(2, "Run");
    kept = found->ref();
}

void Level8::BullBegave(std::int32_t track, const std::string& animation) {
    GameObject* bull = Bull.get();
    if (!bull) return;
    ActorMotion::behave(bull->get<SkeletalAnimation>(), track, animation);
    if (track == 0 || track == 2)
        playParticles(bull->child(0));
    else
        stopParticles(bull->child(0));
}

void Level8::Clearlevel() {
    giveGreenFlag();
}

} // namespace woolly
