/*
 * Simulates an ad network inside the engine. A load waits in a queue until its delay has run and a
 * later frame has come; the answer then changes the ad's state at once, but the game's handler is
 * queued and runs at the end of that step. One full-screen ad at a time holds the single shown
 * slot, pauses the engine and is timed by the paused frames until it closes. Banners are held
 * weakly, so each step looks for ones that have gone and tells the display.
 */
#include "platform/ads/AdNetwork.h"

#include "platform/ads/Reachability.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace woolly {

namespace {
// Summed frame times can land a hair under their target. With this slack 0.9999995 counts as 1, so
// an answer or a close does not slip to the next frame.
constexpr double kEpsilon = 1e-6;
} // namespace

// link_ holds a plain pointer to this network, so whoever keeps a weak_ptr to it, as the overlay
// does, can tell whether the network still lives without owning it.
AdNetwork::AdNetwork(Engine& engine, Settings settings)
    : engine_(engine), settings_(settings), link_(std::make_shared<AdNetwork*>(this)) {}

AdNetwork::~AdNetwork() {
    // Ads that outlive the network (held by the game, or by the queues below) find it gone.
    link_.reset();
}

AdNetwork& AdNetwork::of(Engine& engine) {
    return install(engine, Settings{});
}

// The first call decides the settings: once of() or install() has added the network, settings
// passed later are ignored.
AdNetwork& AdNetwork::install(Engine& engine, Settings settings) {
    if (auto* existing = engine.system<AdNetwork>()) return *existing;
    // Systems are added here, never from inside a frame's hooks.
    Reachability::of(engine);
    return *engine.addSystem(std::make_unique<AdNetwork>(engine, settings));
}

// The default 1920 by 1080 screen gives a strip 1920 wide and 108 high.
BannerSize AdNetwork::fullWidthBannerSize() const {
    return BannerSize::anchoredAdaptive(settings_.screenWidth, settings_.screenWidth, settings_.screenHeight);
}

std::shared_ptr<BannerAd> AdNetwork::makeBanner(std::string unitId, BannerSize size, BannerPlace place) {
    return std::shared_ptr<BannerAd>(new BannerAd(*this, std::move(unitId), size, place));
}

std::shared_ptr<InterstitialAd> AdNetwork::makeInterstitial(std::string unitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(*this, std::move(unitId)));
}

std::shared_ptr<RewardedAd> AdNetwork::makeRewarded(std::string unitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(*this, std::move(unitId)));
}

double AdNetwork::now() const {
    return settings_.realTime ? engine_.clock().unscaledTime() : engine_.clock().frameTime();
}

void AdNetwork::trace(AdKind kind, const char* what) {
    engine_.trace().write("ad", {{"kind", std::string(adKindName(kind))}, {"what", std::string(what)}});
}

// The event holds the ad, keeping it alive until delivery. The owner is checked when the event
// runs, not when it is queued, so an owner that goes in between hears nothing.
void AdNetwork::post(const std::shared_ptr<NetworkAd>& ad, std::function<void()> event) {
    events_.push_back([ad, event = std::move(event)] {
        if (!ad->ownerGone()) event();
    });
}

// --- Loading ------------------------------------------------------------------------------

void AdNetwork::requestLoad(const std::shared_ptr<NetworkAd>& ad, const AdRequest&) {
    ad->state_ = NetworkAd::State::Loading;
    trace(ad->kind(), "request");
    // With the default delay a load asked at 10.0 is due at 10.5. The frame number is kept too, so
    // that even a zero delay is not answered in the frame that asked.
    loads_.push_back({ad, now() + settings_.answerDelay, engine_.clock().frameCount()});
}

void AdNetwork::answerLoads() {
    const double t = now();
    const std::int64_t frame = engine_.clock().frameCount();
    // Answers go in the order of the requests; an answer's handler may ask again, which
    // queues behind.
    std::vector<std::shared_ptr<NetworkAd>> due;
    // Loads still waiting move to the front and due ones to the back, both in their old order; the
    // due ones then leave the queue before any is answered.
    auto it = std::stable_partition(loads_.begin(), loads_.end(), [&](const PendingLoad& p) {
        return !(p.due <= t + kEpsilon && p.askedFrame < frame);
    });
    for (auto i = it; i != loads_.end(); ++i)
        due.push_back(std::move(i->ad));
    loads_.erase(it, loads_.end());
    for (auto& ad : due)
        answer(ad);
}

// Conditions are read now, not when the load was asked, and the first cause that matches wins: an
// offline load with a bad unit reports Offline. An engine without a Reachability system counts as
// online.
void AdNetwork::answer(const std::shared_ptr<NetworkAd>& ad) {
    if (ad->state_ != NetworkAd::State::Loading) return; // a banner destroyed meanwhile
    AdError error;
    bool filled = false;
    const Reachability* reach = engine_.system<Reachability>();
    if (reach && !reach->online()) {
        error = {AdError::Cause::Offline, "no internet connection"};
    } else if (ad->unitId().empty() || ad->unitId() != units_.unitId(ad->kind())) {
        // The empty test matters because a kind without a unit is configured as "", which an empty
        // identifier would otherwise match.
        error = {AdError::Cause::BadUnitId, "unknown ad unit \"" + ad->unitId() + "\""};
    } else if (!fill_) {
        error = {AdError::Cause::NoFill, "no ad to show"};
    } else {
        filled = true;
    }
    if (!filled) {
        ad->state_ = NetworkAd::State::Failed;
        trace(ad->kind(), "failed");
        // The handler is copied before the call, so it stays alive even if it replaces the ad's
        // own callback while running.
        post(ad, [ad, error] {
            if (auto handler = ad->onLoadFailed) handler(error);
        });
        return;
    }
    ad->state_ = NetworkAd::State::Loaded;
    trace(ad->kind(), "loaded");
    if (ad->kind() == AdKind::Banner) {
        // A loaded banner appears at once.
        trace(AdKind::Banner, "shown");
        banners_.push_back(std::static_pointer_cast<BannerAd>(ad));
        refreshBanners(true);
    }
    post(ad, [ad] {
        if (auto handler = ad->onLoaded) handler();
    });
}

// --- Banners ------------------------------------------------------------------------------

void AdNetwork::destroyBanner(BannerAd& banner) {
    // Read before markDone() ends the banner's state. One that was still loading was never on
    // screen, so it gets no closed line.
    const bool wasShown = banner.state() == NetworkAd::State::Loaded;
    banner.markDone();
    if (!wasShown) return;
    trace(AdKind::Banner, "closed");
    refreshBanners(true);
}

// Searches newest first, so of two banners at one place the later one wins, and the earlier one
// comes back when it goes. The result does not keep the banner alive.
const BannerAd* AdNetwork::bannerAt(BannerPlace place) const {
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
        if (auto b = it->lock(); b && b->onScreen() && b->place() == place) return b.get();
    return nullptr;
}

void AdNetwork::refreshBanners(bool changed) {
    // Banners that were destroyed, or dropped by the game, leave the screen.
    const auto before = banners_.size();
    // Only an expired banner gets its closed line here; destroyBanner() writes its own before
    // calling this.
    std::erase_if(banners_, [&](const std::weak_ptr<BannerAd>& w) {
        auto b = w.lock();
        if (!b) trace(AdKind::Banner, "closed");
        return !b || !b->onScreen();
    });
    // A shrinking list shows by its count, but an addition was made before the count was taken, so
    // the caller must pass true for it.
    if (!display_ || (!changed && banners_.size() == before)) return;
    display_->setBanner(BannerPlace::Top, bannerAt(BannerPlace::Top));
    display_->setBanner(BannerPlace::Bottom, bannerAt(BannerPlace::Bottom));
}

void AdNetwork::setDisplay(AdDisplay* display) {
    display_ = display;
    if (!display_) return;
    // A display attached late is brought up to date with the banners and any full-screen ad
    // already showing.
    refreshBanners(true);
    if (shown_) display_->showFullScreen(*shown_);
}

// --- Full-screen ads ----------------------------------------------------------------------

void AdNetwork::requestShow(const std::shared_ptr<FullScreenAd>& ad) {
    // A show that comes too early, or while another ad is up, is dropped without an event or a
    // trace line.
    if (!ad->isLoaded() || shown_) return;
    ad->state_ = NetworkAd::State::Showing;
    shown_ = ad;
    shownFor_ = 0;
    shownEarns_ = false;
    // Length and reward are fixed here, so a later setVideoWatched() does not alter the ad on
    // screen.
    if (ad->kind() == AdKind::Rewarded && videoWatched_) {
        shownLength_ = settings_.videoTime;
        shownEarns_ = true;
    } else if (ad->kind() == AdKind::Rewarded) {
        shownLength_ = settings_.skippedVideoTime;
    } else {
        shownLength_ = settings_.interstitialTime;
    }
    // The pause also drives the ad: only pausedFrame() calls tickShown(), which closes it when its
    // time is up.
    engine_.setPaused(true);
    trace(ad->kind(), "shown");
    if (display_) display_->showFullScreen(*ad);
    post(ad, [ad] {
        if (auto handler = ad->onOpened) handler();
    });
}

double AdNetwork::shownSecondsLeft() const {
    return shown_ ? std::max(0.0, shownLength_ - shownFor_) : 0.0;
}

bool AdNetwork::closeShownAd() {
    if (!shown_) return false;
    closeShown(false);
    return true;
}

void AdNetwork::tickShown(double dt) {
    if (!shown_) return;
    shownFor_ += dt;
    // At steps of 0.25 a one-second ad closes on the fourth, and that frame sends the display no
    // update.
    if (shownFor_ + kEpsilon >= shownLength_) {
        closeShown(shownEarns_);
        return;
    }
    if (display_) display_->updateFullScreen(*shown_, shownFor_);
}

void AdNetwork::closeShown(bool earned) {
    std::shared_ptr<FullScreenAd> ad = std::move(shown_);
    shown_.reset();
    ad->state_ = NetworkAd::State::Done;
    // Only a rewarded ad is ever shown with shownEarns_ set, which the cast relies on. The reward
    // is queued before the close, so its handler runs first.
    if (earned) {
        trace(ad->kind(), "earned");
        auto rewarded = std::static_pointer_cast<RewardedAd>(ad);
        post(ad, [rewarded] {
            if (auto handler = rewarded->onRewardEarned) handler(AdReward{"coins", 1});
        });
    }
    trace(ad->kind(), "closed");
    post(ad, [ad] {
        if (auto handler = ad->onClosed) handler();
    });
    if (display_) display_->hideFullScreen();
    engine_.setPaused(false);
}

// --- Between frames -----------------------------------------------------------------------

void AdNetwork::deliver() {
    // Events that the handlers cause wait for the next delivery.
    auto events = std::move(events_);
    // The loop runs over a local list, so handlers can queue events without disturbing it. One
    // that shows another ad gets its onOpened in the next delivery.
    events_.clear();
    for (auto& e : events)
        e();
}

// Delivery comes last so that handlers for this step's answers run in the same step.
void AdNetwork::input(Engine&) {
    answerLoads();
    refreshBanners();
    deliver();
}

// An ad that times out here has already released the pause when its onClosed handler runs.
void AdNetwork::pausedFrame(Engine&, float dt) {
    answerLoads();
    tickShown(dt);
    refreshBanners();
    deliver();
}

} // namespace woolly
