#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

class SkeletalAnimation;

// Level 16, the wire, the cart and the springboard.
//
// "16.1": the right tool snips four times (0.8 s apart) while the stop's child 0 plays its
// animation, the stop's chime comes at 3.7 s and the stop clears at 5 s; the wrong tool fails
// at 0.65 s. "16.2": one snip (0.8 s right, 0.7 s wrong) and the flag at 4.5 s.
// "16.3": the right option is a springboard. The sheep leaps up (a rigid body and one push),
// falls back onto the board at the option's height, is stopped dead and thrown forward, and
// walks on where it lands. The wrong option rattles from 1.2 s to 4.25 s and fails at 4.5 s.
class Level16 : public LevelScript {
  public:
    Ref<GameObject> Sheep;
    Ref<SkeletalAnimation> sAnim;
    AudioClipRef plierClip;
    AudioClipRef jump;
    std::int32_t sInt = 0;
    bool JumpSheep = false;
    bool ALoop = false;
    bool HeightAchieved = false;
    bool Bloop = false;

    static constexpr std::int32_t plierSounds = 4;

    void ClearPhase();
    void bucketLOOp();
    void StopLoop();
    void PliertiSoundClip();
    void ClearLevelHere();
    // The sheep's animation alone: no dust, no change of playback speed.
    void BehaveSheepTo(std::int32_t AnimIndex, const std::string& clipName);

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    void jumpStep(GameObject& sheep);
};

} // namespace woolly
