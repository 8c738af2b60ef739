/*
 * Links an ad to its network and owner through weak pointers, so neither is kept alive by the ad.
 */
#include "platform/ads/NetworkAd.h"

#include "platform/ads/AdNetwork.h"
#include "platform/core/Component.h"

namespace woolly {

NetworkAd::NetworkAd(AdNetwork& network, AdKind kind, std::string unitId)
    : network_(network.link()), kind_(kind), unitId_(std::move(unitId)) {}

// Null once the network's link has expired; callers test it, and a load then leaves the state as
// it was.
AdNetwork* NetworkAd::network() const {
    auto link = network_.lock();
    return link ? *link : nullptr;
}

void NetworkAd::load(const AdRequest& request) {
    if (state_ != State::New && state_ != State::Failed) return;
    if (AdNetwork* net = network()) net->requestLoad(shared_from_this(), request);
}

void NetworkAd::tieTo(const Component& owner) {
    owner_ = owner.weak_from_this();
    tied_ = true;
}

} // namespace woolly
