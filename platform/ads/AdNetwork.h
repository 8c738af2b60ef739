#pragma once

#include "platform/ads/AdDisplay.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/AdUnitConfig.h"
#include "platform/ads/BannerAd.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/EngineSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace woolly {

class Engine;

// The ad network, simulated: nothing here reaches the internet. The game makes its ads
// here, loads them and shows them; the network answers each load after a short delay, on a
// later frame, with loaded or failed (always failed while offline, while it does not fill, or
// for a unit identifier that is not the configured one of its kind). A full-screen ad pauses
// the game while it is shown: an interstitial closes after a second, a rewarded video after
// five seconds with its reward when it is watched, or after a second without it when it is
// skipped; the close button closes either at once, without a reward.
//
// Every request and every answer writes an `ad` trace line (kind, what). Handlers run
// between frames, in the engine's input step, or in a paused frame while a full-screen ad
// holds the game.
class AdNetwork : public EngineSystem {
  public:
    struct Settings {
        double answerDelay = 0.5;    // seconds from a load to its answer
        double interstitialTime = 1; // an interstitial closes by itself after this
        double videoTime = 5;        // a rewarded video watched to its end
        double skippedVideoTime = 1; // a rewarded video that the player skips
        // false (headless): delays count game time, so runs are exact; true (a window): real
        // seconds, which also pass while the game is paused.
        bool realTime = false;
        float screenWidth = 1920;
        float screenHeight = 1080;
    };

    AdNetwork(Engine& engine, Settings settings);
    ~AdNetwork() override;
    // The engine's network, added with the default settings on first use.
    static AdNetwork& of(Engine& engine);
    // Adds the engine's network with these settings (or gives back the one already there).
    static AdNetwork& install(Engine& engine, Settings settings);

    const Settings& settings() const { return settings_; }

    // --- The account and the simulated conditions ---------------------------------------
    void setUnits(AdUnitConfig units) { units_ = std::move(units); }
    // The configured unit identifier of that kind ("" when the configuration gave none).
    const std::string& unitId(AdKind kind) const { return units_.unitId(kind); }
    void setFill(bool fill) { fill_ = fill; }
    bool fills() const { return fill_; }
    // How the rewarded videos shown from now on end: watched to the end, or skipped.
    void setVideoWatched(bool watched) { videoWatched_ = watched; }
    bool videoWatched() const { return videoWatched_; }

    // --- Making ads ---------------------------------------------------------------------
    // The anchored banner size at the full width of the screen, in its current orientation.
    BannerSize fullWidthBannerSize() const;
    std::shared_ptr<BannerAd> makeBanner(std::string unitId, BannerSize size, BannerPlace place);
    std::shared_ptr<InterstitialAd> makeInterstitial(std::string unitId);
    std::shared_ptr<RewardedAd> makeRewarded(std::string unitId);

    // --- What is on screen --------------------------------------------------------------
    const FullScreenAd* shownAd() const { return shown_.get(); }
    // Seconds until the shown ad closes by itself (0 when none is shown).
    double shownSecondsLeft() const;
    // The close button of the shown ad: closes it now, without a reward. False when none.
    bool closeShownAd();
    const BannerAd* bannerAt(BannerPlace place) const;
    // Where the ads are drawn; none (tests) is fine.
    void setDisplay(AdDisplay* display);

    // --- Engine hooks -------------------------------------------------------------------
    void input(Engine& engine) override;
    void pausedFrame(Engine& engine, float dt) override;

    // Used by the ads themselves.
    std::shared_ptr<AdNetwork*> link() const { return link_; }
    void requestLoad(const std::shared_ptr<NetworkAd>& ad, const AdRequest& request);
    void requestShow(const std::shared_ptr<FullScreenAd>& ad);
    void destroyBanner(BannerAd& banner);

  private:
    struct PendingLoad {
        std::shared_ptr<NetworkAd> ad;
        double due = 0;
        std::int64_t askedFrame = 0;
    };

    double now() const;
    void trace(AdKind kind, const char* what);
    void answerLoads();
    void answer(const std::shared_ptr<NetworkAd>& ad);
    void tickShown(double dt);
    void closeShown(bool earned);
    // Drops the banners that have gone; tells the display when the banners changed.
    void refreshBanners(bool changed = false);
    void deliver();
    // Queues `event` for the next delivery; it runs only while the ad's owner lives.
    void post(const std::shared_ptr<NetworkAd>& ad, std::function<void()> event);

    Engine& engine_;
    Settings settings_;
    std::shared_ptr<AdNetwork*> link_;
    AdUnitConfig units_;
    bool fill_ = true;
    bool videoWatched_ = true;

    std::vector<PendingLoad> loads_;
    std::vector<std::function<void()>> events_;
    std::shared_ptr<FullScreenAd> shown_;
    double shownFor_ = 0;
    double shownLength_ = 0;
    bool shownEarns_ = false;
    std::vector<std::weak_ptr<BannerAd>> banners_; // on screen, oldest first
    AdDisplay* display_ = nullptr;
};

} // namespace woolly
