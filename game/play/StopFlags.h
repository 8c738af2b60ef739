#pragma once

#include "game/play/LevelFlowPart.h"
#include "platform/core/Ref.h"

namespace woolly {

class ComponentRegistry;
class GameObject;

// How a decision stop ends: the choice lock, the green flag (walk on) and the red flag (the
// angry sheep, then the continue offer with its countdown or the fail pop-up), and the
// continue paid by a rewarded video.
class StopFlags : public LevelFlowPart {
  public:
    static void bind(ComponentRegistry& registry);

    void GiveGreenFlag(Ref<GameObject> ObjToDisable);
    void GiveRedFlag();
    void CanChooseMrthod();
    void ChooseWait();
    void WalkAgain();
    void AskWait();
    void CountDown();
    void OnNoNeed();
    void LevelFail();
    void OnAdContinueBtn();
    void AfterRewardAdOfContinue();

  private:
    // The cleared stop's mark ("Level/StopCleared": its sign turned to a tick) where its option
    // group stood; it stays with the scene.
    void showClearedMark(GameObject& group);
};

} // namespace woolly
