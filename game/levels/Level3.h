#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 3, the burning grass named "Grass". The right option pours water (its child 0) and
// puts the fire out at 3 s, leaving smoke (its child 1); the stop is cleared at 6.5 s. The
// wrong option tips an oil can (its keyframe animation), pours at 1.5 s, and at 4 s the grass
// explodes ("GrassExplosion"), the can is gone and the stop fails.
class Level3 : public LevelScript {
  public:
    AudioClipRef firstClip;
    AudioClipRef secondClip;

    void EnableOil();
    void ExplodeIt();
    void EnableFireparti();
    void ClearLevelHere();
    void FailLevelHere();

  protected:
    void onFirstFrame() override;

  private:
    void putOutGrass();
};

} // namespace woolly
