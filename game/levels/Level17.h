#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 17, the dirty window, the fountain and the sun, all on timed calls.
//
// "17.1": the right option wipes (the stop's animation) and clears at 4.5 s; the wrong one
// fails at 3 s. "17.2": the right option scrubs from 1.2 s to 4.25 s, its animation starts at
// 2.5 s, the water (its child 0) stops at 4.2 s and the stop clears at 4.5 s; with the wrong
// one the sheep runs into the trap and the stop fails at 0.45 s. "17.3": the right option
// brings out the sun at 2 s and clears at 7 s; the wrong one squeaks at 0.5 s, stops its
// animation at 1 s and fails at 1.5 s.
class Level17 : public LevelScript {
  public:
    AudioClipRef GlassCleanClip;

    void playHitSong();
    void bucketLOOp();
    void StopLoop();
    void DisableAnim();
    void EnableSun();
    void StopWater();
    void AnimTrueWait();
    void ClearLevelHere();

  protected:
    void onFirstFrame() override;
};

} // namespace woolly
