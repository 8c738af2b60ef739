/*
 * Keeps a rewarded video loading and turns a watched one into a reward in three stages. ShowAd
 * raises a pending flag for the reward name, onEarned moves it to the matching flag ending in 1,
 * and onFrame calls the granting script and clears it. For "Shop" that means isShopVideo, then
 * isShopVideo1, then HomeController::AfterRewardAdForBuySheep.
 */
#include "game/ads/demoads.h"

#include "game/home/HomeController.h"
#include "game/play/GiftBox.h"
#include "game/play/LevelClear.h"
#include "game/play/LevelNavigation.h"
#include "game/play/StopFlags.h"
#include "game/shop/SelfController.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Engine.h"

namespace woolly {

Ref<demoads> demoads::demo;

void demoads::onCreate() {
    // The first instance to be created takes the shared reference; a later one leaves it alone
    // while it still refers to something.
    if (!demo) demo = object().getRef<demoads>();
}

void demoads::onFirstFrame() {
    RequestVideo();
}

void demoads::RequestVideo() {
    AdNetwork& network = AdNetwork::of(engine());
    rewardedAd = network.makeRewarded(network.unitId(AdKind::Rewarded));
    rewardedAd->tieTo(*this);
    rewardedAd->onLoaded = [this] { engine().log("HandleRewardedAdLoaded event received"); };
    rewardedAd->onLoadFailed = [this](const AdError&) { RequestVideo(); };
    rewardedAd->onOpened = [this] { RequestVideo(); };
    rewardedAd->onRewardEarned = [this](const AdReward&) { onEarned(); };
    rewardedAd->onClosed = [this] { onClosed(); };
    rewardedAd->load(AdRequest::plain());
}

void demoads::ShowAd(const std::string& name) {
    // With no video ready, the player gets a message through SelfController in scene 0 or
    // LevelNavigation elsewhere. Returning here leaves the pending flags untouched, so no reward
    // is promised.
    if (!rewardedAd || !rewardedAd->isLoaded()) {
        if (engine().activeSceneIndex() == 0) {
            if (auto* item = engine().findByType<SelfController>())
                item->AlertOf(engine().texts().text("toast.video_not_ready"));
        } else if (auto* navigation = engine().findByType<LevelNavigation>()) {
            navigation->AlertOf(engine().texts().text("toast.video_not_ready"));
        }
        return;
    }
    rewardedAd->show();
    // These strings are compared exactly, so callers must pass "Contiune" in this spelling. An
    // unknown name still shows the video but marks no reward.
    if (name == "Contiune")
        isContinueLevelVideo = true;
    else if (name == "OpenVideo")
        isGiftOpenVideo = true;
    else if (name == "MultipleCoin")
        isMultipleCoinVideo = true;
    else if (name == "Shop")
        isShopVideo = true;
}

void demoads::onEarned() {
    // Only flags here: the grant runs from the next every-frame step.
    PreferenceStore& prefs = engine().prefs();
    // A stored AdMusic value other than zero is copied back to MusicPref; zero leaves the current
    // setting as it is.
    if (const int music = prefs.readInt(PrefKeys::AdMusic); music != 0)
        prefs.writeInt(PrefKeys::MusicPref, music);
    std::pair<bool*, bool*> order[] = {{&isContinueLevelVideo, &isContinueLevelVideo1},
                                       {&isGiftOpenVideo, &isGiftOpenVideo1},
                                       {&isMultipleCoinVideo, &isMultipleCoinVideo1},
                                       {&isShopVideo, &isShopVideo1}};
    // One earned event pays one reward: the loop stops at the first pending flag, in the order of
    // the table.
    for (auto [pending, earned] : order) {
        if (!*pending) continue;
        *pending = false;
        *earned = true;
        return;
    }
}

void demoads::onClosed() {
    // A video that closes takes its reward with it: one watched to its end has already moved
    // its name on to earned; one closed early pays nothing, now or to a later video.
    isContinueLevelVideo = isGiftOpenVideo = isMultipleCoinVideo = isShopVideo = false;
}

void demoads::onFrame() {
    // An earned flag is cleared only after its script has been found and called. In a scene
    // without that script the reward waits, and is granted on a later frame when one exists.
    if (isContinueLevelVideo1)
        if (auto* flags = engine().findByType<StopFlags>()) {
            flags->AfterRewardAdOfContinue();
            isContinueLevelVideo1 = false;
        }
    if (isGiftOpenVideo1)
        if (auto* gift = engine().findByType<GiftBox>()) {
            gift->AfterRewardOfOpenBox();
            isGiftOpenVideo1 = false;
        }
    if (isMultipleCoinVideo1)
        if (auto* clear = engine().findByType<LevelClear>()) {
            clear->AfterRewardAdOfDoubleCoin();
            isMultipleCoinVideo1 = false;
        }
    if (isShopVideo1)
        if (auto* home = engine().findByType<HomeController>()) {
            home->AfterRewardAdForBuySheep();
            isShopVideo1 = false;
        }
}

} // namespace woolly
