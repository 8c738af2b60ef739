#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/core/ScheduledScript.h"

#include <vector>

namespace woolly {

class AudioSource;
class GameObject;

// The one sound manager of a scene: effects, voices, one loop at a time and the background
// music, all muted by the settings ("SoundPref" off: nothing starts; "MusicPref" off: the
// music runs at volume 0).
class SoundManager : public ScheduledScript {
  public:
    AudioClipRef buttonClip;
    AudioClipRef errorClip;
    AudioClipRef CoinPopClip;
    AudioClipRef RightAnsClip;
    AudioClipRef FailClip;
    AudioClipRef ClearClip;
    AudioClipRef giftClip;
    AudioClipRef openIt;
    std::vector<AudioClipRef> thinkClips;
    std::vector<AudioClipRef> ClearPhaseClips;
    std::vector<AudioClipRef> SubWins;
    std::vector<AudioClipRef> BGLoops;
    std::vector<AudioClipRef> LittleSheeps;
    Ref<AudioSource> aSource;
    Ref<AudioSource> musicSource;
    Ref<GameObject> LObj;

    void onButtinTap();
    void onError();
    void onAnswer();
    void OnOpenGift();
    void onOpenIt();
    void onCoinPop();
    void onFail();
    void onThinking();
    void onClear();
    void OnSubWins();
    void PhaseClear();
    void SheepClipPlayHere();
    void OnLittleSheeps();
    void ChangeBgLoop();
    void PlayClip(const AudioClipRef& clip, float volume);
    void PlayLoopClip(const AudioClipRef& clip, float volume);
    void stopLoop();

    // The volume a music clip's name spells ("0.35" plays at 0.35); 0.3 for a name that is
    // not a number.
    static float musicVolumeOf(const std::string& clipName, bool* isNumber = nullptr);

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    // A random element of `clips`, or none (with a warn line) when the list is empty.
    const AudioClipRef* draw(const std::vector<AudioClipRef>& clips, const char* listName);
    bool soundOn();
    std::string warnedName_;
};

} // namespace woolly
