#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 1, the door. The axe (right) or the stick (wrong) swings against the object named
// "Door"; each contact with it counts. The axe chips the door, cracks it at the 3rd and the
// 5th blow and breaks it at the 6th; the stick snaps at its 4th blow.
class Level1 : public LevelScript {
  public:
    std::vector<AudioClipRef> HitClips;
    AudioClipRef BreakClip;
    std::int32_t hitInt = 0;

    static constexpr std::int32_t axeBlows = 6;
    static constexpr std::int32_t stickBlows = 4;

  protected:
    void onEnable() override;
    void onFirstFrame() override;
    void onTriggerContact(const Contact& contact) override;

  private:
    void axeBlow(GameObject& door);
    void stickBlow();
    void breakDoor(GameObject& door);
    void snapStick();
};

} // namespace woolly
