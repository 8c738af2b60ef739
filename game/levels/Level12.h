#pragma once

#include "game/levels/LevelScript.h"

#include <string>

namespace woolly {

// Level 12, the village at dusk.
//
// "12.1", the dry ditch: the plank (right) bridges it at once. The watering can (wrong) pours
// from 0.6 s and turns it to mud; at 4 s the sheep runs in, and where it reaches the option it
// is stuck (the ditch's front edge "U1" is drawn over it), scared; the stop fails 1.5 s later.
// "12.2", the man in the way (`ManController`): the toy snake (right) scares him off, and his
// arrival where he flees clears the stop; the flowers (wrong) fail at once.
// "12.3", the dim lamp: both cans pour; the oil (right) lights the lamp fully at 2 s
// (`halfLight` off, `fullLight` on) and clears the stop at 3 s; the water (wrong) fails at 1.5 s.
class Level12 : public LevelScript {
  public:
    Ref<GameObject> Sheep;
    AudioClipRef watering;
    AudioClipRef mud;
    Ref<GameObject> halfLight;
    Ref<GameObject> fullLight;
    bool loopOnce = false;

    static constexpr std::int32_t stuckOrder = 65; // "U1" over the sheep

    void startWatering();
    void CompleteLight();
    void DisableAnim();
    void DisableStick();
    void StartWalkHere();
    void StopWalkHere();
    void ClearWait();
    void FailWait();

  protected:
    void onFirstFrame() override;
    void onFrame() override;
};

} // namespace woolly
