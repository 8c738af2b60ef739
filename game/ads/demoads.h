#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <memory>
#include <string>

namespace woolly {

class RewardedAd;

// The rewarded video: kept loading, shown for a reward name, and the earned reward routed to
// the operation that grants it, from the every-frame step (never from the network's handler).
class demoads : public Script {
  public:
    std::shared_ptr<RewardedAd> rewardedAd;
    static Ref<demoads> demo;
    bool isContinueLevelVideo = false, isContinueLevelVideo1 = false;
    bool isGiftOpenVideo = false, isGiftOpenVideo1 = false;
    bool isMultipleCoinVideo = false, isMultipleCoinVideo1 = false;
    bool isShopVideo = false, isShopVideo1 = false;

    void ShowAd(const std::string& name);
    void RequestVideo();

  protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

  private:
    void onEarned();
    void onClosed();
};

} // namespace woolly
