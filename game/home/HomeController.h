#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/core/ScheduledScript.h"

#include <cstdint>

namespace woolly {

class Button;
class GameObject;
class SoundManager;
class Text;

// The home screen: first-run defaults, the intro, the four canvases (home, level selection,
// settings, store), the settings toggles, play, privacy, the counters and the store badge,
// the back key, and the two steps of unlocking a shop item by videos.
class HomeController : public ScheduledScript {
  public:
    Ref<Text> CoinText;
    Ref<GameObject> HomeCanvas;
    Ref<GameObject> LevelCanvas;
    Ref<GameObject> SettingCanvas;
    Ref<GameObject> StoreCanvas;
    SpriteRef OnSoundSprite, OffSoundSprite;
    SpriteRef OnMusicSprite, OffMusicSprite;
    SpriteRef OnHapticSprite, OffHapticSprite;
    Ref<Button> SoundBtn, MusicBtn, HapticBtn;
    static bool AnimBool;
    bool CanTakeAction = false;
    Ref<SoundManager> sManager;
    static bool IsComeFromLevelSelection;
    Ref<Text> ClearedSheepText;
    Ref<GameObject> StoreBtnAlert;
    std::int32_t FinalInt = 0;
    Ref<GameObject> ObjToClear;

    void OnPlayBtn();
    void OnLevel();
    void OnCloseLevelPop();
    void OnSetting();
    void CloseSetting();
    void OnSound();
    void OnMusic();
    void OnHaptic();
    void OnStore();
    void OnCloseStore();
    void OnPrivacy();
    void StartRewardAdForBuySheep(Ref<GameObject> obj);
    void AfterRewardAdForBuySheep();

    void SetDefaults();
    void CanTakeActionHere();
    void AnimCheck();
    void CheckSetting();
    void SceneInt();
    bool CanShowAlert();
    std::int32_t totalClearedSheeps();

    static void resetClassState();

  protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

  private:
    void tap();
    void toggle(const char* key);
    void show(Ref<GameObject>& canvas, bool shown);
    bool shown(const Ref<GameObject>& canvas) const;
};

} // namespace woolly
