#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 9, the ride and the fence.
//
// At "9.1" the sheep runs off at once. The right option is a ride lying on the road: when the
// sheep passes it, the ride follows the sheep along (the sheep stands on it, idle) until it has
// gone 11 units from the stop, where the stop clears and the sheep runs on. With the wrong
// option the sheep stops angry after 0.35 s and the stop fails 1.5 s later.
//
// Any other stop is the fence: the right tool takes down the fence named "FullFanceBefore" at
// once, snips four times and clears the stop at 5 s; the wrong tool bangs away with its sparks
// (`HammerHitParti`) and fails at 3 s.
class Level9 : public LevelScript {
  public:
    AudioClipRef plierClip;
    Ref<GameObject> Sheep;
    std::int32_t sInt = 0;
    Ref<GameObject> HammerHitParti;
    bool CanFollow = false;
    bool loopOnce = false;

    static constexpr float rideEnd = 11;
    static constexpr std::int32_t toolSounds = 4;
    static constexpr float runningSpeed = 1.7f;

    void FailWait();
    void failHere();
    void ClearHere();
    void PliertiSoundClip();
    void HitPartiEmit();
    // The sheep's animation: clears its tracks and loops `animation` on `track`; running
    // ("4-running sheep") plays its dust (child 1) at speed 1.7, anything else stops the dust
    // at speed 1.
    void BehaveSheep(std::int32_t track, const std::string& animation);

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    bool atTheRide() const;
};

} // namespace woolly
