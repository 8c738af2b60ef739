/*
 * Loads a bottom banner and an interstitial through the ad network, starting both on the first
 * frame. Fullads shows the interstitial if one is loaded and otherwise resumes the waiting scene
 * move itself, so the game goes on without an ad.
 */
#include "game/ads/BannerAdScript.h"

#include "game/play/GameManager.h"
#include "game/play/LevelNavigation.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/BannerAd.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/core/Engine.h"

namespace woolly {

void BannerAdScript::onFirstFrame() {
    ShowBannerWhenReady();
    RequestINT();
}

void BannerAdScript::ShowBannerWhenReady() {
    // Half a second after the first frame, one banner for good.
    routine<&BannerAdScript::ShowBannerWhenReady>([this](int step) -> std::optional<double> {
        // Step 0 only asks for a 0.5 second wait; the next step shows the banner, and the empty
        // result ends the routine.
        if (step == 0) return 0.5;
        showBanner();
        return std::nullopt;
    });
}

void BannerAdScript::showBanner() {
    AdNetwork& network = AdNetwork::of(engine());
    // A repeated call replaces the banner, so the old one is destroyed before its pointer is
    // overwritten.
    if (bannerView) bannerView->destroy();
    bannerView = network.makeBanner(network.unitId(AdKind::Banner), network.fullWidthBannerSize(),
                                    BannerPlace::Bottom);
    bannerView->tieTo(*this);
    bannerView->load(AdRequest::plain());
}

void BannerAdScript::RequestINT() {
    AdNetwork& network = AdNetwork::of(engine());
    interstitial = network.makeInterstitial(network.unitId(AdKind::Interstitial));
    interstitial->tieTo(*this);
    interstitial->onLoaded = [this] { engine().log("HandleAdLoaded event received"); };
    interstitial->onLoadFailed = [this](const AdError&) { RequestINT(); };
    interstitial->onOpened = [this] { RequestINT(); };
    interstitial->load(AdRequest::plain());
}

void BannerAdScript::Fullads() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        return;
    }
    // The two flags are tested separately, so with both set both continuations run, AfterInter
    // first.
    if (GameManager::ishowinter)
        if (auto* navigation = engine().findByType<LevelNavigation>()) navigation->AfterInter();
    if (GameManager::isRetryVideo)
        if (auto* navigation = engine().findByType<LevelNavigation>()) navigation->AfterRetryVideo();
}

} // namespace woolly
