/*
 * Gives the parts of the level flow their shared state, their UI and the checks a tap must pass.
 * State and UI are looked up beside the part on each call, with a private fallback when they are
 * missing. A handler takes the tapped button first, then asks payoutMayStart, and where a video is
 * needed tests the connection last.
 */
#include "game/play/LevelFlowPart.h"

#include "game/ads/demoads.h"
#include "game/play/GameManager.h"
#include "game/play/GiftBox.h"
#include "game/play/LevelNavigation.h"
#include "game/play/LevelUi.h"
#include "game/sound/SoundManager.h"
#include "platform/ads/Reachability.h"
#include "platform/core/Engine.h"
#include "platform/ui/UISystem.h"

namespace woolly {

GameManager& LevelFlowPart::gm() const {
    if (GameManager* found = object().get<GameManager>()) return *found;
    // The report sits inside the creation branch, so it is made once per part. Each part has its
    // own fallback, so changes made to it do not reach the other parts.
    if (!strayState_) {
        engine().reportDataError(className() + " on \"" + object().name() + "\": no GameManager beside it");
        strayState_ = std::make_shared<GameManager>();
    }
    return *strayState_;
}

LevelUi& LevelFlowPart::ui() const {
    if (LevelUi* found = object().get<LevelUi>()) return *found;
    if (!strayUi_) {
        engine().reportDataError(className() + " on \"" + object().name() + "\": no LevelUi beside it");
        strayUi_ = std::make_shared<LevelUi>();
    }
    return *strayUi_;
}

Script* LevelFlowPart::callKeeper() const {
    return object().get<GameManager>();
}

// May return nullptr when no sound manager is found; callers test for it.
SoundManager* LevelFlowPart::sound() const {
    GameManager& state = gm();
    if (!state.sManager)
        if (auto* found = engine().findByType<SoundManager>())
            state.sManager = found->object().getRef<SoundManager>();
    return state.sManager.get();
}

bool LevelFlowPart::inLevelScene() const {
    // The home scene is not a level; neither is a scene without the level's sheep (the splash,
    // the art gallery): the level flow lives through those too and does nothing there.
    const std::string& scene = engine().activeSceneName();
    return !scene.empty() && scene != "_Home" && engine().tryFindByName("AllSheeps") != nullptr;
}

GameObject* LevelFlowPart::takeTappedButton(Ref<GameObject>& into) const {
    GameObject* tapped = UISystem::selected(engine());
    // Written before the usability test, so `into` changes even when nullptr is returned: it then
    // holds the spent button, or nothing if none was tapped.
    into = tapped ? tapped->ref() : Ref<GameObject>();
    return LevelUi::usable(tapped) ? tapped : nullptr;
}

bool LevelFlowPart::onlineOrToast() const {
    if (Reachability::of(engine()).online()) return true;
    if (auto* navigation = part<LevelNavigation>())
        navigation->AlertOf(engine().texts().text("toast.no_internet_level"));
    return false;
}

void LevelFlowPart::askForVideo(const char* reward) const {
    if (auto* sm = sound()) sm->onButtinTap();
    if (auto* ads = engine().findByType<demoads>()) ads->ShowAd(reward);
}

bool LevelFlowPart::payoutMayStart() const {
    const GiftBox* gift = part<GiftBox>();
    // CanTap turns false when Next or the double reward takes its amount, which keeps one clear
    // from being paid twice.
    return gm().CanTap && !(gift && gift->opensFirst());
}

} // namespace woolly
