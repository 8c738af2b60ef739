#pragma once

#include "platform/core/Script.h"

#include <string>

namespace woolly {

// The caption of the home screen's play button: "Level N" (the text "home.level_n"), N being the level the
// button starts next ("Level" until level 20 is crossed, then the running count "DisplayLevelInt"). Written
// each time the caption is shown; the progress never changes on the home screen.
class NextLevelLabel : public Script {
  public:
    static int levelShown(int level, int displayLevel, bool crossed20);

  protected:
    void onEnable() override;
};

} // namespace woolly
