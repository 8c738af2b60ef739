/*
 * Chooses a branch once, on the first frame, from the stop's name and `IsRightOption`; the first
 * two stops then run on timed calls alone. The third also moves the sheep frame by frame, and
 * `Sheep` and `CanFollow` carry its state between the timed calls and the frame step. `CanFollow`
 * lets the sheep fall on the wrong side, while on the right side it keeps the sheep on the
 * catapult's arm until the throw.
 */
#include "game/levels/Level15.h"

#include "game/levels/FlyingPieces.h"
#include "game/levels/SheepFlight.h"
#include "game/play/GameManager.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"

#include <cmath>

namespace woolly {

bool Level15::atTheChasm() const {
    return atStop("15.3");
}

void Level15::onFirstFrame() {
    fetchSoundManager();
    GameObject* phase = phaseObject();
    if (!phase) return;
    const std::string& stop = phase->name();
    if (stop == "15.1") {
        if (SoundManager* s = sound()) s->stopLoop();
        if (IsRightOption)
            giveGreenFlag();
        else
            later<&Level15::FailHere>(1.5);
    } else if (stop == "15.2") {
        if (IsRightOption) {
            setAnimatorEnabled(true, phase);
            later<&Level15::ClearLevelHere>(2);
        } else {
            playClip(StoneClip, 0.5f);
            if (GameObject* skulls = phase->child(0)) setAnimatorEnabled(true, skulls);
            later<&Level15::SkullExplode>(0.8);
            later<&Level15::FailHere>(1.5);
        }
    } else if (stop == "15.3" && !IsRightOption) {
        setSheepWalking(true);
        behaveSheep(3, "4-running sheep");
        later<&Level15::BreackBridgeHere>(0.9);
    }
}

void Level15::BreackBridgeHere() {
    playClip(StoneClip, 0.5f);
    CanFollow = true;
    setAnimatorEnabled(true);
    GameManager* gm = gameManager();
    if (!gm) return;
    Sheep = gm->MainSheep;
    gm->IsWalking = false;
    behaveSheep(6, "7-scary bacl sheep");
    later<&Level15::FailHere>(2);
}

void Level15::onFrame() {
    if (!atTheChasm()) return;
    if (!IsRightOption) {
        // `CanFollow` is already true from the start, so it is the empty `Sheep` that holds the
        // fall back until `BreackBridgeHere` fills it. The drop is 0.08 per frame, with no time
        // factor.
        GameObject* sheep = Sheep.get();
        if (!sheep || !CanFollow) return;
        showChild(sheep, 0, false);
        sheep->translateLocal({0, -fallStep, 0});
        return;
    }
    carryAndThrow();
}

void Level15::carryAndThrow() {
    GameManager* gm = gameManager();
    if (!gm) return;
    GameObject* sheep = Sheep.get();
    // Once `Sheep` is filled this branch is passed over, so the delayed start of the fire and the
    // animation is not scheduled again.
    if (!sheep) {
        Sheep = gm->MainSheep;
        later<&Level15::EnableAnim>(1);
        return;
    }
    if (CanFollow) {
        if (GameObject* seat = engine().findByName("SheepSetHere")) sheep->setPosition(seat->position());
        sheep->setLocalScale({ridingScale, ridingScale, ridingScale});
        GameObject* thrown = object().child(4);
        if (thrown && thrown->activeSelf()) {
            if (SoundManager* s = sound()) s->stopLoop();
            ExplodeSheep();
            CanFollow = false;
        }
    }
    if (!CanFollow) {
        // Grows back toward full size along the straight line, by at most one step a frame.
        const Vec3 s = sheep->localScale(), full{1, 1, 1};
        // A throw clears `CanFollow` just above, so growth starts in that same frame. From 0.7 the
        // gap is 0.3 on each axis, about 0.52 long; at 0.01 a frame the sheep reaches exactly full
        // size on the 52nd step.
        const Vec3 gap = full - s;
        const float d = std::sqrt(gap.sqrMagnitude());
        sheep->setLocalScale(d <= growStep ? full : s + gap * (growStep / d));
    }
    if (SheepFlight::land(*sheep)) {
        showChild(sheep, 0, true);
        playSheepClip();
        giveGreenFlag();
    }
}

void Level15::EnableAnim() {
    if (SoundManager* s = sound()) s->PlayLoopClip(burnClip, 0.5f);
    setAnimatorEnabled(true);
}

// Child 0 stays hidden for the whole flight; `carryAndThrow` shows it again on landing.
void Level15::ExplodeSheep() {
    GameObject* sheep = Sheep.get();
    if (!sheep) return;
    showChild(sheep, 0, false);
    playClip(StoneClip, 0.5f);
    SheepFlight::launch(*sheep, {300, 350});
}

void Level15::SkullExplode() {
    if (GameObject* skulls = SkullParent.get()) FlyingPieces::scatter(*skulls, 500, 0, 0.5f, 100);
}

void Level15::ClearLevelHere() {
    giveGreenFlag();
}

} // namespace woolly
