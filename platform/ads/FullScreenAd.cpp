/*
 * Passes a loaded ad to its network as a shared pointer, keeping it alive meanwhile.
 */
#include "platform/ads/FullScreenAd.h"

#include "platform/ads/AdNetwork.h"

#include <memory>

namespace woolly {

void FullScreenAd::show() {
    if (!isLoaded()) return;
    if (AdNetwork* net = network())
        net->requestShow(std::static_pointer_cast<FullScreenAd>(shared_from_this()));
}

} // namespace woolly
