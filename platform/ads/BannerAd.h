#pragma once

#include "platform/ads/NetworkAd.h"

namespace woolly {

// A banner: a strip of the given size at the top or bottom of the screen. It appears as soon
// as it has loaded and stays until it is destroyed (or dropped by the game).
class BannerAd : public NetworkAd {
  public:
    BannerSize size() const { return size_; }
    BannerPlace place() const { return place_; }
    bool onScreen() const { return isLoaded(); }

    // Takes the banner off the screen for good; a load still in flight is forgotten.
    void destroy();

  private:
    friend class AdNetwork;
    BannerAd(AdNetwork& network, std::string unitId, BannerSize size, BannerPlace place)
        : NetworkAd(network, AdKind::Banner, std::move(unitId)), size_(size), place_(place) {}

    BannerSize size_;
    BannerPlace place_;
};

} // namespace woolly
