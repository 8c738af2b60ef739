/*
 * Counts trigger contacts with the door since the last enable and lets the count pick the
 * reaction. IsRightOption selects axe or stick; the last blow of either bursts the pieces and
 * raises the flag.
 */
#include "game/levels/Level1.h"

#include "game/levels/FlyingPieces.h"
#include "game/levels/ImpactEffect.h"
#include "platform/core/Engine.h"

namespace woolly {

void Level1::onEnable() {
    hitInt = 0;
}

void Level1::onFirstFrame() {
    fetchSoundManager();
}

void Level1::onTriggerContact(const Contact& contact) {
    if (contact.otherName != "Door" || !contact.other) return;
    ++hitInt;
    if (IsRightOption)
        axeBlow(*contact.other);
    else
        stickBlow();
}

void Level1::axeBlow(GameObject& door) {
    const std::int32_t n = hitInt;
    // The first contact counts but leaves no mark or sound.
    if (n == 1) return;
    if (n == axeBlows)
        playClip(BreakClip, 0.4f);
    else if (n < axeBlows) {
        impacts::AxeChips.spawnAt(object());
        playRandomClip(HitClips, 0.4f);
    }
    GameObject* cracks = door.child(1);
    // True at 3 and also at 6, where breakDoor then hides the cracks altogether.
    if (n % 3 == 0) {
        showChild(cracks, 0, true);
        showChild(cracks, 1, false);
    }
    if (n % 5 == 0) {
        showChild(cracks, 0, false);
        showChild(cracks, 1, true);
    }
    if (n == axeBlows) breakDoor(door);
}

void Level1::breakDoor(GameObject& door) {
    if (GameObject* cracks = door.child(1)) cracks->setActive(false);
    // The door object itself stays active, because the pieces to be shown are its child 0.
    setColliderEnabled(&door, false);
    setRendererEnabled(&door, false);
    FlyingPieces::burst(object(), door.child(0), FlyingPieces::doorSpin, false);
    giveGreenFlag();
}

void Level1::stickBlow() {
    const std::int32_t n = hitInt;
    if (n == 2 || n == 3) {
        impacts::StickHit.spawnAt(object());
        playRandomClip(HitClips, 0.4f);
    } else if (n == stickBlows) {
        playClip(BreakClip, 0.4f);
        snapStick();
    }
}

void Level1::snapStick() {
    // The pieces are a child of the stick itself, hence the move to the stick's parent.
    FlyingPieces::burst(object(), object().child(0), FlyingPieces::toolSpin, true);
    giveRedFlag();
}

} // namespace woolly
