#pragma once

#include "platform/ads/FullScreenAd.h"

namespace woolly {

// A full-screen ad shown between scenes; it closes by itself after a moment, or at once by
// its close button.
class InterstitialAd : public FullScreenAd {
  private:
    friend class AdNetwork;
    InterstitialAd(AdNetwork& network, std::string unitId)
        : FullScreenAd(network, AdKind::Interstitial, std::move(unitId)) {}
};

} // namespace woolly
