#pragma once

#include "game/levels/LevelScript.h"

#include <string>

namespace woolly {

// Level 11, the mountain pass.
//
// "11.1", the ravine: the ladder (right) bridges it at once; running to jump it (wrong), the
// sheep runs for 0.35 s, the edge gives way (the option's keyframe animation) and the stop fails
// at that moment.
// "11.2", the icy slope: the sand (right) clears it at once; the dynamite (wrong) flies to the
// slope (its parent's origin, 0.1 a frame), bursts into flame there (`Flame`) and 1.25 s later
// blows up (`Explosion`); the stop fails 1.5 s after the blast.
// "11.3", the dark cave: the lantern (right) lights up once its `rightObj` is active and the
// stop clears 7 s later; the match (wrong) burns down and the stop fails at 5 s.
class Level11 : public LevelScript {
  public:
    Ref<GameObject> Flame;
    Ref<GameObject> Explosion;
    AudioClipRef burnClip;
    AudioClipRef AClip;
    Ref<GameObject> rightObj;
    bool LoopOnce = false;

    static constexpr float flightStep = 0.1f; // per frame
    static constexpr double blastDelay = 1.25;
    static constexpr double failAfterBlast = 1.5;
    static constexpr double caveFail = 5;
    static constexpr double caveClear = 7;

    void subPartiWait();
    void FailAfter();
    void FailHere();
    void ClearWait();

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    void flyToSlope();
    void lightCave();
};

} // namespace woolly
