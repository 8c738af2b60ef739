#pragma once

#include "platform/ads/NetworkAd.h"

namespace woolly {

// An ad that covers the whole screen once it is shown and holds the game still (paused)
// until it closes. Each one is shown at most once; the game makes a new one for the next.
class FullScreenAd : public NetworkAd {
  public:
    // Puts a loaded ad on the screen now and pauses the game; its opening is reported
    // between frames. Does nothing when the ad is not loaded or another one is on screen.
    void show();

    std::function<void()> onOpened;
    std::function<void()> onClosed;

  protected:
    FullScreenAd(AdNetwork& network, AdKind kind, std::string unitId)
        : NetworkAd(network, kind, std::move(unitId)) {}
};

} // namespace woolly
