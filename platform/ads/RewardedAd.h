#pragma once

#include "platform/ads/FullScreenAd.h"

namespace woolly {

// A full-screen video that pays a reward when it is watched to its end. Closed early (its
// close button, or the player skipping it) it only reports that it closed.
class RewardedAd : public FullScreenAd {
  public:
    // Reported just before the close of a video watched to its end.
    std::function<void(const AdReward&)> onRewardEarned;

  private:
    friend class AdNetwork;
    RewardedAd(AdNetwork& network, std::string unitId)
        : FullScreenAd(network, AdKind::Rewarded, std::move(unitId)) {}
};

} // namespace woolly
