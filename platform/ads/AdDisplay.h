#pragma once

#include "platform/ads/AdTypes.h"

namespace woolly {

class BannerAd;
class FullScreenAd;

// What puts the network's ads on the screen (the ad overlay). The network tells it what is
// shown; it draws the test ads and offers the close button.
class AdDisplay {
  public:
    virtual ~AdDisplay() = default;
    // The banner now shown at that place, or nullptr for none.
    virtual void setBanner(BannerPlace place, const BannerAd* banner) = 0;
    virtual void showFullScreen(const FullScreenAd& ad) = 0;
    // Every frame while a full-screen ad is shown: the seconds it has been on screen.
    virtual void updateFullScreen(const FullScreenAd& ad, double secondsShown) = 0;
    virtual void hideFullScreen() = 0;
};

} // namespace woolly
