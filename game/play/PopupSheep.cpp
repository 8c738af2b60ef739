#include "game/play/PopupSheep.h"

#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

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
