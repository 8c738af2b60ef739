#pragma once

#include "game/play/GiftBox.h"
#include "game/play/LevelClear.h"
#include "game/play/LevelNavigation.h"
#include "game/play/LevelUi.h"
#include "game/play/SheepWalk.h"
#include "game/play/StopFlags.h"
#include "platform/core/AssetRef.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace woolly {

class Animator;
class AnimatorController;
class GameObject;
class Image;
class SkeletalAnimation;
class SoundManager;
class Text;

// Drives the play of one level. It is what the scenes, the buttons, the delayed calls and the
// other scripts name: it binds to each loaded level scene (finding the level UI's objects
// once, in LevelUi) and hands each operation to the part that owns it: the sheep's walk
// (SheepWalk), the decision stops' flags and the continue offer (StopFlags), the clear and
// its coins (LevelClear), the gift meter and box (GiftBox), and leaving the level
// (LevelNavigation). Its fields are the level's state, shared by those parts. One lives
// across scene loads together with the level UI ("GameUI") and the choice bubble (its child 0).
class GameManager : public Script {
  public:
    // Fields, in the order the level data knows them.
    Ref<GameObject> MainSheep;
    bool IsWalking = false;
    Ref<SkeletalAnimation> sAnim;
    Ref<GameObject> cam;
    Ref<GameObject> FinishLine;
    static Vec2 lastPos;
    std::int32_t totalPhases = 0;
    static std::int32_t clearedPhase;
    Ref<Image> LevelFill;
    Ref<SoundManager> sManager;
    std::vector<AudioClipRef> SheepClips;
    float xOffset = 2.75f;
    Ref<Image> GiftFill;
    float targetFillAmount = 0;
    std::shared_ptr<const AnimatorController> bCtrl;
    bool CanCloseGift = true;
    Ref<GameObject> oBox;
    bool ClearOnce = false;
    bool CanChoose = false;
    Ref<Text> TimerText;
    std::int32_t fInt = 5;
    Ref<GameObject> AdBtn;
    static bool isRetryVideo;
    std::int32_t rMultiply = 0;
    Ref<GameObject> multiplier;
    std::int32_t TotalCoins = 0;
    Ref<GameObject> gMult;
    bool CanTap = true;
    Ref<GameObject> nxtBtn;
    static bool ishowinter;
    std::int32_t FinalInt = 0;

    // Level play core.
    void ResetAll();
    void StartWalkHere();
    void BehaveSheepTo(std::int32_t track, const std::string& name);
    void PlaySheepClip();
    // Decision stops.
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
    // Level clear and rewards.
    void OnLevelClear();
    void ClearWait();
    void GetMultipliedReward();
    void AfterRewardAdOfDoubleCoin();
    void OnVideoStart();
    void EnableNoneedWait();
    void OpenBox();
    void AfterRewardOfOpenBox();
    void EnableGift();
    void GiftDisableWait();
    void NoNeedGift();
    void SpawnCoins(std::int32_t cInt);
    // Level order and navigation.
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

    // Resets the class-wide fields (a fresh start of the app; tests).
    static void resetClassState();
    // Where the camera stands when the bound level starts from its beginning (the sheep's
    // start, xOffset to its right), also after a continue put it at a stop; none until the
    // level scene is bound or when it has no camera or sheep. The parallax layers count the
    // camera's travel from here.
    std::optional<Vec3> levelStartCamera() const;

  protected:
    void onCreate() override;
    void onEnable() override;
    void onFirstFrame() override;
    void onFixedStep() override;
    void onFrame() override;

  private:
    friend class SheepWalk;
    friend class StopFlags;
    friend class LevelClear;
    friend class GiftBox;
    friend class LevelNavigation;

    bool inLevelScene() const;
    bool boundToThisScene() const;
    // In a level scene that is bound, or that will stay to be bound.
    bool playsHere() const;
    // Next or the double reward may start the clear's payout: neither has yet, and no gift
    // pop-up is about to open over it.
    bool payoutMayStart() const { return CanTap && !gift_.opensFirst(); }
    void levelSetUp();
    SoundManager* sound();
    LevelUi& ui() { return ui_; }
    void reloadLevel() { navigation_.reloadLevel(); }
    void offerDoubleReward() { clear_.offerDoubleReward(); }
    // The button the player has just tapped, kept in `into`; nullptr when it is spent.
    GameObject* takeTappedButton(Ref<GameObject>& into);
    // True when online; otherwise the toast "Not Internet Connection!".
    bool onlineOrToast();
    // The tap sound and a rewarded video for the reward name.
    void askForVideo(const char* reward);

    std::uint64_t boundScene_ = 0; // the scene serial ResetAll last bound to
    LevelUi ui_;
    SheepWalk walk_{*this};
    StopFlags stops_{*this};
    LevelClear clear_{*this};
    GiftBox gift_{*this};
    LevelNavigation navigation_{*this};
};

} // namespace woolly
