#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// The option script of a level a test adds to a copy of the game's assets (tests/fixtures/
// level21): a level script as a new level's would be, registered the same way, whose scene is
// a short wait: `After` seconds after its first frame it gives the green flag when it is the
// right option, else the red one.
class TestLevelOption : public LevelScript {
  public:
    float After = 1;

    void Decide();

  protected:
    void onFirstFrame() override;
};

} // namespace woolly
