/*
 * Carries the player out of a level: onward, back into the same one, or home. Next first pays the
 * clear's coins and moves on only through the payout's follow-up, while a double reward joins at
 * the scene choice without an interstitial. Next and Retry share one hand-off in which a static
 * flag tells whether the move has already been made. The scene choice depends on two things,
 * whether the player came from the level selection and whether the last level has been crossed.
 */
#include "game/play/LevelNavigation.h"

#include "game/ads/BannerAdScript.h"
#include "game/home/HomeController.h"
#include "game/play/GameManager.h"
#include "game/play/LevelClear.h"
#include "game/play/LevelOrder.h"
#include "game/play/LevelUi.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/ads/Reachability.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/data/LevelCatalogue.h"

namespace woolly {

namespace {
constexpr const char* kHome = "_Home";
} // namespace

void LevelNavigation::bind(ComponentRegistry& registry) {
    registry.add<LevelNavigation>("LevelNavigation")
        .op("NextLevel", &LevelNavigation::NextLevel)
        .op("NextWait", &LevelNavigation::NextWait)
        .op("InterstitialOnNext", &LevelNavigation::InterstitialOnNext)
        .op("AfterInter", &LevelNavigation::AfterInter)
        .op("NextByReward", &LevelNavigation::NextByReward)
        .op("SceneInt", &LevelNavigation::SceneInt)
        .op("OnRetry", &LevelNavigation::OnRetry)
        .op("InterstitialOnRetry", &LevelNavigation::InterstitialOnRetry)
        .op("AfterRetryVideo", &LevelNavigation::AfterRetryVideo)
        .op("OnHome", &LevelNavigation::OnHome)
        .op("InterstitialOnHome", &LevelNavigation::InterstitialOnHome)
        .op("HomeWait", &LevelNavigation::HomeWait);
}

void LevelNavigation::showLevelNumbers() {
    Engine& engine = this->engine();
    if (HomeController::IsComeFromLevelSelection) return;
    // Until the last level is crossed, scenes are played in build order and the labels are left as
    // they are; afterwards a drawn scene needs the running count written in.
    if (engine.prefs().readString(PrefKeys::IsCrossed20) != PrefKeys::Yes) return;
    const int display = engine.prefs().readInt(PrefKeys::DisplayLevelInt);
    LevelUi& ui = this->ui();
    ui.bindLevelNumbers(engine);
    LevelUi::setText(ui.currentLevelText.get(), std::to_string(display));
    LevelUi::setText(ui.nextLevelText.get(), std::to_string(satAdd(display, 1)));
}

void LevelNavigation::NextLevel() {
    GameManager& state = gm();
    GameObject* tapped = takeTappedButton(state.nxtBtn);
    if (!tapped || !payoutMayStart()) return;
    if (auto* sm = sound()) sm->onButtinTap();
    LevelUi::spend(tapped);
    // The amount must be in TotalCoins before SpawnCoins runs. The 3 makes the payout end in
    // NextWait.
    state.TotalCoins = LevelUi::shownNumber(ui().achieveCoinText.get());
    if (auto* clear = part<LevelClear>()) clear->SpawnCoins(3);
    state.CanTap = false;
}

void LevelNavigation::NextWait() {
    InterstitialOnNext();
}

void LevelNavigation::InterstitialOnNext() {
    Engine& engine = this->engine();
    PreferenceStore& prefs = engine.prefs();
    const int count = satAdd(prefs.readInt(PrefKeys::ClearInter), 1);
    // Stored before the online test, so an even count reached offline uses up its turn. Starting
    // from 0, the first move makes 1 and goes straight on, and the second makes 2 and asks for an
    // interstitial.
    prefs.writeInt(PrefKeys::ClearInter, count);
    if (count % 2 != 0 || !Reachability::of(engine).online()) {
        AfterInter();
        return;
    }
    askForInterstitial(GameManager::ishowinter, &LevelNavigation::AfterInter);
}

// `waiting` has to be the very flag that `move` clears, passed by reference; with a copy or
// another flag the test after the request would run the move a second time.
void LevelNavigation::askForInterstitial(bool& waiting, void (LevelNavigation::*move)()) {
    // With no interstitial loaded the banner script has already made the move (and cleared
    // the flag); otherwise the move happens now, while the interstitial shows.
    waiting = true;
    if (auto* banner = engine().findByType<BannerAdScript>()) banner->Fullads();
    if (waiting) (this->*move)();
}

void LevelNavigation::AfterInter() {
    GameManager::ishowinter = false;
    nextSceneRule();
}

// Leaves the interstitial count untouched, since this move follows a rewarded video.
void LevelNavigation::NextByReward() {
    nextSceneRule();
}

void LevelNavigation::nextSceneRule() {
    Engine& engine = this->engine();
    GameManager::lastPos = {};
    const int index = engine.activeSceneIndex();
    if (HomeController::IsComeFromLevelSelection) {
        // With 20 levels, a player from the selection goes from index 19 to 20. At index 20 the
        // next would be 21, so the selection mode ends and a level is drawn instead.
        if (index + 1 <= LevelCatalogue::of(engine).count()) {
            engine.loadScene(index + 1);
            return;
        }
        HomeController::IsComeFromLevelSelection = false;
    } else if (engine.prefs().readString(PrefKeys::IsCrossed20) != PrefKeys::Yes) {
        // Before the crossing the next level is simply the next build index.
        engine.loadScene(index + 1);
        return;
    }
    // Fills FinalInt, which the next line turns into a scene.
    SceneInt();
    engine.loadScene(LevelCatalogue::sceneOf(gm().FinalInt));
}

void LevelNavigation::SceneInt() {
    // Drawing also marks the level as used in the store, so an extra call would use up a level
    // that is not played.
    gm().FinalInt = LevelOrder::drawLevel(LevelCatalogue::of(engine()), engine().prefs(), engine().random());
}

void LevelNavigation::OnRetry() {
    InterstitialOnRetry();
    if (auto* sm = sound()) sm->onButtinTap();
}

void LevelNavigation::InterstitialOnRetry() {
    Engine& engine = this->engine();
    // Unlike Next, Retry keeps no count: while online it asks for an interstitial each time.
    if (!Reachability::of(engine).online()) {
        AfterRetryVideo();
        return;
    }
    askForInterstitial(GameManager::isRetryVideo, &LevelNavigation::AfterRetryVideo);
}

void LevelNavigation::AfterRetryVideo() {
    GameManager::isRetryVideo = false;
    GameManager::lastPos = {};
    reloadLevel();
}

void LevelNavigation::reloadLevel() {
    // By build index; a scene outside the build order (a test level) by its name.
    Engine& engine = this->engine();
    if (engine.activeSceneIndex() >= 0)
        engine.loadScene(engine.activeSceneIndex());
    else
        engine.loadScene(engine.activeSceneName());
}

void LevelNavigation::OnHome() {
    // Every pending call of the level flow (filed with the GameManager).
    cancelAllCalls();
    if (auto* sm = sound()) sm->onButtinTap();
    later<&LevelNavigation::HomeWait>(0.02);
    InterstitialOnHome();
    engine().loadScene(kHome);
}

void LevelNavigation::InterstitialOnHome() {
    // No waiting flag is raised, because OnHome loads the home scene itself whatever the request
    // does.
    if (auto* banner = engine().findByType<BannerAdScript>()) banner->Fullads();
}

// The fail pop-up belongs to the UI that lives across scenes, so loading the home scene does not
// remove it and it must be hidden here.
void LevelNavigation::HomeWait() {
    const LevelUi& ui = this->ui();
    if (GameObject* fail = ui.failPop.get()) fail->setActive(false);
    // The fail overlay went with the level scene unless the home scene has not loaded yet.
    if (GameObject* overlay = ui.failOverlay.get()) overlay->setActive(false);
}

void LevelNavigation::AlertOf(const std::string& Caption) {
    Engine& engine = this->engine();
    if (auto* sm = sound()) sm->onError();
    GameObject* toast = engine.instantiate("ToastText", engine.findByName("Frontcanvas"));
    // Without a toast object the error sound has still played, but nothing is shown or traced.
    if (!toast) return;
    LevelUi::setText(toast->child(0), Caption);
    engine.trace().write("toast", {{"text", Caption}});
    // The toast removes itself after two seconds.
    engine.destroy(toast, 2);
}

} // namespace woolly
