#pragma once

#include "platform/ads/AdTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace woolly {

class AdNetwork;
class Component;

// One ad of the ad network: made for a unit identifier, loaded with a request, answered by
// the network a little later. Its handlers run on the main thread, between frames, never
// inside the call that caused them. While the network works on it (loading, on screen, an
// event not yet delivered) the network holds it too, so an ad that the game drops still
// finishes: one that is showing goes on showing and still reports its events.
class NetworkAd : public std::enable_shared_from_this<NetworkAd> {
  public:
    enum class State {
        New,     // made, never loaded
        Loading, // asked for, no answer yet
        Loaded,  // ready (a banner: on screen)
        Failed,  // the last load failed; it may be loaded again
        Showing, // a full-screen ad on screen
        Done     // shown and closed, or a destroyed banner; it does nothing more
    };

    virtual ~NetworkAd() = default;
    NetworkAd(const NetworkAd&) = delete;
    NetworkAd& operator=(const NetworkAd&) = delete;

    AdKind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    State state() const { return state_; }
    bool isLoaded() const { return state_ == State::Loaded; }

    // Asks the network for an ad. Only a new ad or one whose last load failed asks; while
    // loading, loaded, showing or done a load does nothing.
    void load(const AdRequest& request);

    // Handlers stop being called once `owner` is destroyed (a script whose scene has gone);
    // the trace still shows what the network did.
    void tieTo(const Component& owner);
    bool ownerGone() const { return tied_ && owner_.expired(); }

    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;

  protected:
    NetworkAd(AdNetwork& network, AdKind kind, std::string unitId);
    AdNetwork* network() const;
    void markDone() { state_ = State::Done; }

  private:
    friend class AdNetwork;
    std::weak_ptr<AdNetwork*> network_;
    AdKind kind_;
    std::string unitId_;
    State state_ = State::New;
    std::weak_ptr<const Component> owner_;
    bool tied_ = false;
};

} // namespace woolly
