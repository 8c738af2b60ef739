/*
 * Has the network remove a banner, or marks it done when no network is left.
 */
#include "platform/ads/BannerAd.h"

#include "platform/ads/AdNetwork.h"

namespace woolly {

void BannerAd::destroy() {
    if (state() == State::Done) return;
    if (AdNetwork* net = network())
        net->destroyBanner(*this);
    else
        markDone();
}

} // namespace woolly
