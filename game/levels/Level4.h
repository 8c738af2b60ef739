#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 4, the broken bridge named "BrokenBridge". Both options hammer by the particle
// alternation (its child 1's effect and `hammerHit`). The right option mends the bridge at
// 3 s (the mended bridge is child 1 of BrokenBridge's parent) and clears the stop at 4.5 s;
// the wrong option gives up and fails at 3 s.
class Level4 : public LevelScript {
  public:
    AudioClipRef hammerHit;
    bool pBool = false;

    void partiManage();
    void CompleteBridge();
    void ClearLevelHere();
    void FailLevelHere();

  protected:
    void onFirstFrame() override;
};

} // namespace woolly
