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

// The state of the level being played: the fields, nothing else. The level flow's parts on
// the same object work on it and serve the level's operations: the binding to each level
// scene and the sheep's walk (SheepWalk), the decision stops' flags and the continue offer
// (StopFlags), the clear and its coins (LevelClear), the gift meter and box (GiftBox), and
// leaving the level (LevelNavigation); LevelUi finds the level UI's objects. Their delayed
// calls are filed with this script, so the trace names them as the GameManager's. One lives
// across scene loads together with the level UI ("GameUI") and the choice bubble (its child 0);
// other scripts find it by type.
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

    // Resets the class-wide fields (a fresh start of the app; tests).
    static void resetClassState();
};

} // namespace woolly
