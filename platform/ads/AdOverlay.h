#pragma once

#include "platform/ads/AdDisplay.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <memory>

namespace woolly {

class AdNetwork;
class Button;
class Engine;
class GameObject;
class Text;

// The test ads on screen, as UI on a canvas of its own drawn over everything else (it lives
// across scenes). A banner is a grey strip with the label "Test ad" at its place (taps go
// through it to the game). A shown
// full-screen ad covers the screen with a dark panel that takes every tap, so the game's UI
// underneath gets none; it names the kind of ad, counts down the seconds of a video, and has
// the close button `CloseAdBtn` (top right), which closes the ad at once.
//
// While a full-screen ad holds the game, the engine's paused frames come here: finger events
// still reach the UI (so the close button works in a window), the back key closes the ad as
// the close button does, and frames are still drawn.
class AdOverlay : public EngineSystem, public AdDisplay {
  public:
    static constexpr std::int32_t kSortingOrder = 30000;
    static constexpr const char* kCloseButtonName = "CloseAdBtn";

    AdOverlay(Engine& engine, AdNetwork& network);
    ~AdOverlay() override;
    // Adds the overlay to the engine and makes it the network's display.
    static AdOverlay& install(Engine& engine, AdNetwork& network);

    // The overlay's canvas object (nullptr until something has been shown).
    GameObject* root() const { return root_.get(); }

    void setBanner(BannerPlace place, const BannerAd* banner) override;
    void showFullScreen(const FullScreenAd& ad) override;
    void updateFullScreen(const FullScreenAd& ad, double secondsShown) override;
    void hideFullScreen() override;

    void pausedFrame(Engine& engine, float dt) override;

  private:
    GameObject& build();
    void setCountdown(double secondsLeft);

    Engine& engine_;
    std::weak_ptr<AdNetwork*> network_;
    Ref<GameObject> root_;
    Ref<GameObject> banners_[2];
    Ref<GameObject> screen_;
    Ref<Text> title_;
    Ref<Text> countdown_;
    Ref<Button> close_;
    int shownSecond_ = -1;
};

} // namespace woolly
