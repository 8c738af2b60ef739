/*
 * Chooses the scene by stop name on the first frame. At the trunk two things run side by side: the
 * right option's timer raises canDTrunc, after which onFrame fades the trunk one step per frame,
 * and contacts are counted in hitInt, whose value alone decides what a blow does.
 */
#include "game/levels/Level5.h"

#include "game/levels/FlyingPieces.h"
#include "game/levels/ImpactEffect.h"
#include "game/levels/SpriteFade.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace woolly {

bool Level5::atTrunk() const {
    return atStop("5.1");
}

void Level5::onFirstFrame() {
    fetchSoundManager();
    const std::string stop = stopName();
    if (stop == "5.1") {
        GameObject* found = engine().findByName("trunk");
        trunk = found ? found->ref() : Ref<GameObject>();
        if (IsRightOption) later<&Level5::DisableTrunk>(1.4);
    } else if (stop == "5.2") {
        if (IsRightOption)
            giveGreenFlag();
        else
            startRunningFailure();
    }
}

void Level5::DisableTrunk() {
    canDTrunc = true;
    later<&Level5::Clearlevel>(2);
}

void Level5::Clearlevel() {
    giveGreenFlag();
}

void Level5::onFrame() {
    if (!canDTrunc) return;
    GameObject* t = trunk.get();
    if (auto* sprite = t ? t->get<SpriteRenderer>() : nullptr) SpriteFade::step(*sprite);
}

void Level5::onTriggerContact(const Contact& contact) {
    // The stop is checked on each contact, so blows count nowhere but at the trunk.
    if (!atTrunk() || contact.otherName != "trunk") return;
    ++hitInt;
    // The first contact only sounds. Blows 2 and 3 add the impact effect, blow 4 breaks the club
    // with its own clip, and from blow 5 on nothing happens, so the red flag is given here once.
    if (hitInt == 1) {
        playRandomClip(HitClips, 0.4f);
    } else if (hitInt < clubBlows) {
        impacts::StickHit.spawnAt(object());
        playRandomClip(HitClips, 0.4f);
    } else if (hitInt == clubBlows) {
        impacts::StickHit.spawnAt(object());
        playClip(BreakClip, 0.4f);
        breakClub();
    }
}

void Level5::breakClub() {
    FlyingPieces::burst(object(), object().child(0), FlyingPieces::toolSpin, true);
    giveRedFlag();
}

} // namespace woolly
