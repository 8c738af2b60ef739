#pragma once

#include "platform/core/ScheduledScript.h"

#include <memory>

namespace woolly {

class BannerAd;
class InterstitialAd;

// The banner at the bottom of the screen and the one interstitial kept loading for the
// moves between scenes.
class BannerAdScript : public ScheduledScript {
  public:
    std::shared_ptr<BannerAd> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;

    // Shows a loaded interstitial; with none loaded, hands straight back to the move that
    // asked for it (GameManager's AfterInter and/or AfterRetryVideo, by their flags).
    void Fullads();
    // One banner, half a second after the first frame.
    void ShowBannerWhenReady();
    void RequestINT();

  protected:
    void onFirstFrame() override;

  private:
    void showBanner();
};

} // namespace woolly
