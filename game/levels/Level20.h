#pragma once

#include "game/levels/LevelScript.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>

namespace woolly {

class SkeletalAnimation;

// Level 20, the fox, the honey nest and the rod bridge.
//
// "20.1": the fox on the road roars at either option. The torch (right) sends it off in a puff
// of smoke and clears at once; the carrot (wrong) makes it angry and the stop fails at 1 s.
// "20.2": the honey nest hangs over the path and hums (the stop's loop). With the flowers
// (right) the nest drifts to them (`BeeOffset` from the option) at 2.5 a second from the
// second fixed step on; the hum ends 0.9 s and the stop clears 1 s after it starts to move.
// The stick (wrong) pokes the nest; the hum ends at 2.3 s and the stop fails at 2.5 s.
// "20.3": the rod over the creek. Both options work with their effect (child 1) on a particle
// alternation from 0.5 s. The hammer (right) firms the rod and clears at 0.9 s; with the
// sneakers (wrong) the sheep runs onto the rod at 3 s, the rod snaps ("WoodRod") at 3.35 s and
// the stop fails at 3.45 s.
class Level20 : public LevelScript {
  public:
    Ref<SkeletalAnimation> sAnim;
    Vec3 BeeOffset;
    AudioClipRef roarClip;
    bool isWin = false;
    bool pBool = true;
    bool IsCleared = false;
    bool GoOnFlower = false;
    bool LoopOnce = false;
    Ref<GameObject> HoneyNest;

    static constexpr float nestSpeed = 2.5f; // per second of fixed steps

    void ClearAfter();
    void partiManage();
    void BehaveAfter();
    void FailAfter();
    void BehaveFox(std::int32_t AnimIndex, const std::string& clipName);
    void FailHere();
    void Clearlevel();
    void StopLoop();

  protected:
    void onFirstFrame() override;
    void onFixedStep() override;

  private:
    void meetFox(GameObject& phase);
    void flyNestToFlowers();
    bool nestMissingWarned_ = false;
};

} // namespace woolly
