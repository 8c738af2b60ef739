#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 5. At "5.1" a fallen trunk blocks the path: the saw (right) cuts it and the trunk
// fades away from 1.4 s, the stop clearing at 3.4 s; the club (wrong) knocks on the trunk and
// breaks at its fourth blow. Every contact with the object named "trunk" counts, whichever
// option made it. At "5.2" the right option clears at once and the wrong one sends the sheep
// running into its trap.
class Level5 : public LevelScript {
  public:
    Ref<GameObject> trunk;
    std::vector<AudioClipRef> HitClips;
    AudioClipRef BreakClip;
    bool canDTrunc = false;
    std::int32_t hitInt = 0;

    static constexpr std::int32_t clubBlows = 4;

    void DisableTrunk();
    void Clearlevel();

  protected:
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerContact(const Contact& contact) override;

  private:
    bool atTrunk() const;
    void breakClub();
};

} // namespace woolly
