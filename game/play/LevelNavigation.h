#pragma once

#include "game/play/LevelFlowPart.h"

#include <string>

namespace woolly {

class ComponentRegistry;

// Leaving a level: Next after a clear (an interstitial on every second move while online),
// the move after a double reward, Retry, Home, the interstitial hand-off, which level comes
// next, the level numbers shown after level 20, and the toast.
class LevelNavigation : public LevelFlowPart {
  public:
    static void bind(ComponentRegistry& registry);

    void NextLevel();
    void NextWait();
    void InterstitialOnNext();
    void AfterInter();
    void NextByReward();
    void SceneInt();
    void OnRetry();
    void InterstitialOnRetry();
    void AfterRetryVideo();
    void OnHome();
    void InterstitialOnHome();
    void HomeWait();
    void AlertOf(const std::string& Caption);

    // The level numbers of a drawn level (after level 20, not from the level selection).
    void showLevelNumbers();
    // The same level again, from its scene.
    void reloadLevel();

  private:
    void nextSceneRule();
    void askForInterstitial(bool& waiting, void (LevelNavigation::*move)());
};

} // namespace woolly
