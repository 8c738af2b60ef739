/*
 * Flies one coin to its parent's origin and pays `val` into the stored balance on landing. At the
 * start it takes `val` off the "AchieveCoinText" figure, so that amount drops as coins leave it.
 * `landed_` is shared by `onFrame` and `settle`, so the same coin is never counted by both.
 */
#include "game/play/CoinMover.h"

#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/Text.h"

#include <charconv>
#include <cmath>

namespace woolly {

namespace {
Text* textOf(GameObject* obj) {
    return obj ? obj->get<Text>() : nullptr;
}

Vec3 stepTowards(Vec3 from, Vec3 to, float maxStep) {
    const Vec3 d = to - from;
    const float len = std::sqrt(d.sqrMagnitude());
    // Returning the target itself prevents overshoot and a division by zero. At 32 units a step, a
    // coin 80 away goes to 48, 16 and then exactly 0.
    if (len <= maxStep || len == 0) return to;
    return from + d * (maxStep / len);
}
} // namespace

void CoinMover::onFirstFrame() {
    if (GameObject* from = target.get()) object().setPosition(from->position());
    if (Text* shown = textOf(engine().findByName("AchieveCoinText"))) {
        const std::string& s = shown->text();
        int amount = 0;
        // Text that does not start with a number leaves `amount` at 0.
        std::from_chars(s.data(), s.data() + s.size(), amount);
        shown->setText(std::to_string(satSub(amount, val)));
    }
}

void CoinMover::onFrame() {
    if (landed_) return;
    const float dt = engine().clock().frameDelta();
    object().setLocalPosition(stepTowards(object().localPosition(), {0, 0, 0}, 2000 * dt));
    object().setLocalScale(stepTowards(object().localScale(), {1, 1, 1}, 2 * dt));
    // The limit is on the squared distance, so it means 0.00001 units; the scale is not waited
    // for.
    if (object().localPosition().sqrMagnitude() >= 1e-10f) return;
    landed_ = true;
    PreferenceStore& prefs = engine().prefs();
    prefs.writeInt(PrefKeys::Coins, satAdd(prefs.readInt(PrefKeys::Coins), val));
    if (GameObject* spawned = engine().findByName("SpawnedCoinParent"))
        if (GameObject* parent = spawned->parent())
            if (Text* counter = textOf(parent->child(1)))
                counter->setText(std::to_string(prefs.readInt(PrefKeys::Coins)));
    if (auto* sound = engine().findByType<SoundManager>()) sound->onCoinPop();
    engine().destroy(&object());
}

// Does not touch the balance: the caller must add the returned coins.
std::int32_t CoinMover::settle() {
    if (landed_) return 0;
    landed_ = true;
    engine().destroy(&object());
    return val;
}

} // namespace woolly
