/*
 * Runs the village stops from onFirstFrame, which picks the branch by stop name and starts chains
 * of timed calls. Only the ditch also needs onFrame, to compare the sheep's position with the
 * option's. Sheep is taken from the game manager's MainSheep, and while it is empty that check
 * does nothing.
 */
#include "game/levels/Level12.h"

#include "game/levels/ManController.h"
#include "game/play/GameManager.h"
#include "game/sound/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace woolly {

void Level12::onFirstFrame() {
    const std::string stop = stopName();
    if (stop == "12.1") {
        if (IsRightOption) {
            giveGreenFlag();
        } else {
            later<&Level12::startWatering>(0.6);
            later<&Level12::StartWalkHere>(4);
        }
    } else if (stop == "12.2") {
        if (IsRightOption) {
            if (auto* man = engine().findByType<ManController>()) man->ScaryMan();
            // The stick's animator stops at 1 s and its renderer goes off at 1.5 s.
            later<&Level12::DisableAnim>(1);
        } else {
            giveRedFlag();
        }
    } else if (stop == "12.3") {
        playClip(watering, IsRightOption ? 0.35f : 0.4f);
        if (IsRightOption)
            later<&Level12::CompleteLight>(2);
        else
            later<&Level12::FailWait>(1.5);
    }
    if (GameManager* gm = gameManager()) Sheep = gm->MainSheep;
}

void Level12::onFrame() {
    if (IsRightOption || loopOnce || stopName() != "12.1") return;
    GameObject* sheep = Sheep.get();
    // An equal x counts as reached; the sheep's position alone decides, not whether StartWalkHere
    // has run.
    if (!sheep || sheep->position().x < object().position().x) return;
    playClip(mud, 0.5f);
    StopWalkHere();
    if (GameObject* front = engine().findByName("U1"))
        if (auto* sprite = front->get<SpriteRenderer>()) sprite->setSortingOrder(stuckOrder);
    // Without this the sound and the failure timer would start again every frame while the sheep
    // stands here.
    loopOnce = true;
}

void Level12::startWatering() {
    playClip(watering, 0.35f);
}

void Level12::StartWalkHere() {
    setSheepWalking(true);
    behaveSheep(3, "4-running sheep");
}

void Level12::StopWalkHere() {
    setSheepWalking(false);
    behaveSheep(6, "7-scary bacl sheep");
    later<&Level12::FailWait>(1.5);
}

void Level12::DisableAnim() {
    if (GameObject* stick = object().child(0)) setAnimatorEnabled(false, stick);
    later<&Level12::DisableStick>(0.5);
}

void Level12::DisableStick() {
    setRendererEnabled(object().child(0), false);
}

void Level12::CompleteLight() {
    if (SoundManager* s = sound()) s->PhaseClear();
    setRendererEnabled(&object(), false);
    if (GameObject* dim = halfLight.get()) {
        // halfLight itself is not deactivated, so its renderer and its children 0 and 1 are
        // switched off one by one.
        setRendererEnabled(dim, false);
        showChild(dim, 0, false);
        showChild(dim, 1, false);
    }
    if (GameObject* lit = fullLight.get()) lit->setActive(true);
    later<&Level12::ClearWait>(1);
}

void Level12::ClearWait() {
    giveGreenFlag();
}

void Level12::FailWait() {
    giveRedFlag();
}

} // namespace woolly
