/*
 * Keeps one current interstitial and one current rewarded ad, each replaced by a fresh request
 * when its load fails or it opens. The first frame makes the requests, and later frames compare
 * game time with the two time lists and show whatever is current. Handlers are attached before
 * load is called, so an early result still reaches the log.
 */
#include "tests/support/TestAdClient.h"

#include "platform/ads/AdNetwork.h"
#include "platform/core/Engine.h"

namespace woolly {

void TestAdClient::note(const std::string& what) {
    engine().log("test ad: " + what);
}

void TestAdClient::onFirstFrame() {
    AdNetwork& ads = AdNetwork::of(engine());
    if (Banner) {
        banner_ = ads.makeBanner(ads.unitId(AdKind::Banner), ads.fullWidthBannerSize(), BannerPlace::Bottom);
        banner_->tieTo(*this);
        banner_->onLoaded = [this] { note("banner loaded"); };
        banner_->onLoadFailed = [this](const AdError&) { note("banner failed"); };
        banner_->load(AdRequest::plain());
    }
    RequestInterstitial();
    RequestRewarded();
}

void TestAdClient::RequestInterstitial() {
    AdNetwork& ads = AdNetwork::of(engine());
    interstitial_ = ads.makeInterstitial(ads.unitId(AdKind::Interstitial));
    interstitial_->tieTo(*this);
    interstitial_->onLoaded = [this] { note("interstitial loaded"); };
    // A failure replaces the ad with a new request at once, with no delay or retry limit.
    interstitial_->onLoadFailed = [this](const AdError&) {
        note("interstitial failed");
        RequestInterstitial();
    };
    // The next ad takes over the member while this one is on screen, so the later closed line
    // comes from an ad that interstitial_ no longer points to.
    interstitial_->onOpened = [this] {
        note("interstitial opened");
        RequestInterstitial();
    };
    interstitial_->onClosed = [this] { note("interstitial closed"); };
    interstitial_->load(AdRequest::plain());
}

void TestAdClient::RequestRewarded() {
    AdNetwork& ads = AdNetwork::of(engine());
    rewarded_ = ads.makeRewarded(ads.unitId(AdKind::Rewarded));
    rewarded_->tieTo(*this);
    rewarded_->onLoaded = [this] { note("rewarded loaded"); };
    rewarded_->onLoadFailed = [this](const AdError&) {
        note("rewarded failed");
        RequestRewarded();
    };
    rewarded_->onOpened = [this] {
        note("rewarded opened");
        RequestRewarded();
    };
    rewarded_->onRewardEarned = [this](const AdReward&) { note("rewarded earned"); };
    rewarded_->onClosed = [this] { note("rewarded closed"); };
    rewarded_->load(AdRequest::plain());
}

void TestAdClient::ShowInterstitial() {
    if (interstitial_ && interstitial_->isLoaded())
        interstitial_->show();
    else
        note("interstitial not ready");
}

void TestAdClient::ShowRewarded() {
    if (rewarded_ && rewarded_->isLoaded())
        rewarded_->show();
    else
        note("rewarded not ready");
}

void TestAdClient::GameButton() {
    note("game button");
}

// Each list is walked in order by its own index, so times must ascend: with 5 before 3, the 3
// waits until 5 has passed. The index moves on before showing, so an ad that isn't ready is logged
// and that time is not tried again. The 1e-6 margin accepts a clock a rounding error short of the
// time.
void TestAdClient::onFrame() {
    const double now = engine().clock().time();
    if (nextInterstitial_ < InterstitialTimes.size() && now + 1e-6 >= InterstitialTimes[nextInterstitial_]) {
        ++nextInterstitial_;
        ShowInterstitial();
    }
    if (nextRewarded_ < RewardedTimes.size() && now + 1e-6 >= RewardedTimes[nextRewarded_]) {
        ++nextRewarded_;
        ShowRewarded();
    }
}

} // namespace woolly
