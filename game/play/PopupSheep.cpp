#include "game/play/PopupSheep.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

void PopupSheep::onEnable() {
    wearCurrentSheep();
}

// Each sheep's look is the rig skin named by its key, as on the level's sheep figures. With no
// sheep chosen the figure keeps the look it has; a sheep the rig has no look for leaves a warn
// line and the look as it was.
void PopupSheep::wearCurrentSheep() {
    auto* anim = object().get<SkeletalAnimation>();
    const std::string current = engine().prefs().readString(PrefKeys::CurrentSheep);
    if (!anim || current.empty() || current == anim->Skin) return;
    anim->setSkin(current);
}

void PopupSheep::onFirstFrame() {
    sAnim = object().getRef<SkeletalAnimation>();
    if (OnClearPop)
        OnClear();
    else
        OnFail();
}

void PopupSheep::OnClear() {
    static const char* const kHappy[] = {"happy1", "happy2", "happy3"};
    const int r = engine().random().range(0, 3);
    BehaveSheepTo(7 + r, kHappy[r]);
}

void PopupSheep::OnFail() {
    const int r = engine().random().range(0, 2);
    if (r == 0)
        BehaveSheepTo(1, "angry1.2");
    else
        BehaveSheepTo(3, "angry2.1");
}

void PopupSheep::BehaveSheepTo(std::int32_t track, const std::string& name) {
    SkeletalAnimation* anim = sAnim.get();
    if (!anim) {
        engine().warn("PopupSheep on \"" + object().name() + "\" has no skeletal figure");
        return;
    }
    anim->clearTracks();
    anim->setAnimation(track, name, true);
    anim->flushAnimTrace();
}

} // namespace woolly
