/*
 * Settles each stop either at once in onFirstFrame or through timers started there or in onFrame.
 * The flight and the lantern are checked every frame, and LoopOnce lets each trigger its follow-up
 * only once. The timed follow-ups end in a green or red flag.
 */
#include "game/levels/Level11.h"

#include "game/levels/ActorMotion.h"
#include "platform/core/GameObject.h"

namespace woolly {

void Level11::onFirstFrame() {
    const std::string stop = stopName();
    if (stop == "11.1") {
        if (IsRightOption) {
            giveGreenFlag();
        } else {
            behaveSheep(3, "4-running sheep");
            setSheepWalking(true);
            later<&Level11::FailAfter>(0.35);
        }
    } else if (stop == "11.2") {
        // The wrong option only starts its sound here; its failure comes later through flyToSlope
        // and subPartiWait.
        if (IsRightOption)
            giveGreenFlag();
        else
            playClip(burnClip, 0.45f);
    } else if (stop == "11.3") {
        if (!IsRightOption) {
            playClip(burnClip, 0.45f);
            later<&Level11::FailHere>(caveFail);
        }
    }
}

void Level11::onFrame() {
    const std::string stop = stopName();
    if (stop == "11.2" && !IsRightOption)
        flyToSlope();
    else if (stop == "11.3")
        lightCave();
}

void Level11::flyToSlope() {
    GameObject& self = object();
    self.setLocalPosition(ActorMotion::moveTowards(self.localPosition(), Vec3{}, flightStep));
    // The limit applies to the squared distance, so it means within 0.00001 of the parent's
    // origin.
    if (LoopOnce || self.localPosition().sqrMagnitude() >= 1e-10f) return;
    if (GameObject* flame = Flame.get()) flame->setActive(true);
    setRendererEnabled(&self, false);
    stopParticles(self.child(0));
    LoopOnce = true;
    later<&Level11::subPartiWait>(blastDelay);
}

void Level11::lightCave() {
    GameObject* lit = rightObj.get();
    // The option is not checked, so rightObj must become active only where the stop is to clear.
    if (LoopOnce || !lit || !lit->activeInHierarchy()) return;
    playClip(burnClip, 0.35f);
    setAnimatorEnabled(true);
    later<&Level11::ClearWait>(caveClear);
    LoopOnce = true;
}

void Level11::subPartiWait() {
    playClip(AClip, 0.45f);
    if (GameObject* blast = Explosion.get()) blast->setActive(true);
    // Counted from the landing, the failure comes at 1.25 + 1.5 = 2.75 s.
    later<&Level11::FailHere>(failAfterBlast);
}

void Level11::FailAfter() {
    setSheepWalking(false);
    setAnimatorEnabled(true);
    giveRedFlag();
}

void Level11::FailHere() {
    giveRedFlag();
}

void Level11::ClearWait() {
    giveGreenFlag();
}

} // namespace woolly
