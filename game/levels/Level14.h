#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 14, the fallen branches, the cave and the snake.
//
// "14.1": the right tool saws through the branches lying on the road, sparking and grinding
// until 5 s, and the stop clears at 6 s. The wrong one is held against the tree while the
// tree's animation swings its branches (tagged "tree") into it: four blows splinter it, the
// fifth breaks it apart and the stop fails.
// "14.2": the right option opens the cave ("Cave") and clears at 1.5 s; the wrong one stops
// the stop's loop with a crash at 1 s and fails at 2.5 s.
// "14.3": the right option plays the animation of the stop's child 0 and clears at 1.5 s; the
// wrong one stirs up the snake (`SnakeControll`) and fails at 3 s.
class Level14 : public LevelScript {
  public:
    std::vector<AudioClipRef> HitClips;
    AudioClipRef BreakClip;
    bool pBool = false;
    bool IsWin = false;
    std::int32_t hitInt = 0;

    static constexpr std::int32_t treeBlows = 5;

    void PlayStoneClip();
    void ClearLevelHere();
    void WinBL();
    void partiManage();

  protected:
    void onEnable() override;
    void onFirstFrame() override;
    void onTriggerContact(const Contact& contact) override;
};

} // namespace woolly
