#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <cstdint>
#include <memory>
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

// Drives the play of one level: binds to each loaded level scene, walks the sheep, follows
// it with the camera, eases the progress bar, runs the decision stops' flags, the continue
// offer, the clear and its rewards, and the move to the next scene. One lives across scene
// loads together with the level UI ("GameUI") and the choice bubble (its child 0).
class GameManager : public Script {
  public:
    // Fields, in the order the level data knows them.
    Ref<GameObject> MainSheep;
    bool IsWalking = false;
    Ref<SkeletalAnimation> sAnim;
    Ref<GameObject> cam;
    Ref<GameObject> FinishLine;
    Ref<GameObject> ClearPop;
    Ref<GameObject> FailPop;
    Ref<GameObject> AskPop;
    Ref<GameObject> GiftPop;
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

  protected:
    void onCreate() override;
    void onEnable() override;
    void onFirstFrame() override;
    void onFixedStep() override;
    void onFrame() override;

  private:
    bool inLevelScene() const;
    bool boundToThisScene() const;
    bool referencesGone() const;
    void levelSetUp();
    void snapCamera();
    void showLevelNumbers();
    void giftMeterStep();
    void openGiftPop();
    // The meter and its twin at 0 (the stored "GiftFill" is the caller's business).
    void emptyGiftMeter();
    // The gift pop-up gives way to the clear pop-up with its double-reward button live again.
    void backToClearPop();
    void nextSceneRule();
    void reloadLevel();
    void followUp(std::int32_t cInt);
    float progressTarget() const;
    SoundManager* sound();
    static void spend(GameObject* button);
    static bool usable(GameObject* button);
    static void setAnimatorEnabled(GameObject* obj, bool enabled);
    static void setText(GameObject* obj, const std::string& text);
    static int shownNumber(GameObject* obj);
    void setFill(Image* image, float fill);

    std::uint64_t boundScene_ = 0; // the scene serial ResetAll last bound to
    bool boundCamera_ = false, boundSheep_ = false, boundFill_ = false;
    std::int32_t coinFollowUp_ = -1;
};

} // namespace woolly
