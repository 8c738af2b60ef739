/*
 * A contact and its dig are separate steps: the contact only plays the sound and starts a wait,
 * while the counters and the sprite change when that wait ends.
 */
#include "game/levels/Level2.h"

#include "game/levels/ImpactEffect.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace woolly {

void Level2::onFirstFrame() {
    fetchSoundManager();
    if (IsRightOption) {
        playClip(digClip, 0.35f);
        giveGreenFlag();
    }
}

void Level2::onTriggerContact(const Contact& contact) {
    if (contact.otherName != "Dumb" || !contact.other) return;
    // HitInt still excludes this contact's dig, so a contact at HitInt 3 sounds and one at 4 is
    // silent.
    if (HitInt <= loudDigs) playClip(digClip, 0.35f);
    PartiWait(contact.other->ref());
}

void Level2::PartiWait(Ref<GameObject> ground) {
    routine<&Level2::PartiWait>([this, ground](int step) -> std::optional<double> {
        if (step == 0) return digWait;
        // The ground is resolved only after the wait; dig accepts null and then just leaves the
        // sprite alone.
        dig(ground.get());
        return std::nullopt;
    });
}

void Level2::dig(GameObject* ground) {
    ++HitInt;
    impacts::GroundHit.spawnAt(object());
    ++sInt;
    auto* look = ground ? ground->get<SpriteRenderer>() : nullptr;
    if (sInt == 1 && look) look->setSprite(firstDig);
    if (sInt == 2 && look) look->setSprite(secondDig);
    // The exact match keeps a fourth dig from failing the stop again.
    if (sInt == 3 && !IsRightOption) giveRedFlag();
}

} // namespace woolly
