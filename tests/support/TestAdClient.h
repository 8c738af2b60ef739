#pragma once

#include "platform/ads/BannerAd.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Script.h"

#include <memory>
#include <string>
#include <vector>

namespace woolly {

// Drives the ad network the way the game's ad scripts do, for the scenario scenes: on its
// first frame it puts up a bottom banner and starts loading an interstitial and a rewarded
// video; a failed load or an opened ad starts the next load at once. It shows the
// interstitial at each of `InterstitialTimes` and the video at each of `RewardedTimes` (game
// seconds), and logs every event as "test ad: KIND EVENT" (or "test ad: KIND not ready").
class TestAdClient : public Script {
  public:
    std::vector<float> InterstitialTimes;
    std::vector<float> RewardedTimes;
    bool Banner = true;

    void RequestInterstitial();
    void RequestRewarded();
    void ShowInterstitial();
    void ShowRewarded();
    // The scene's game button: logs "test ad: game button".
    void GameButton();

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    void note(const std::string& what);

    std::shared_ptr<BannerAd> banner_;
    std::shared_ptr<InterstitialAd> interstitial_;
    std::shared_ptr<RewardedAd> rewarded_;
    std::size_t nextInterstitial_ = 0;
    std::size_t nextRewarded_ = 0;
};

} // namespace woolly
