#pragma once

#include "game/levels/LevelScript.h"
#include "platform/core/Math.h"

namespace woolly {

class SkeletalAnimation;

// Level 18, the ice block, the bear and the yeti; all movement runs in the fixed step.
//
// "18.1" is an ordinary option: the right one (a fire) sounds its loop and shrinks "IceStone"
// to nothing; the fire then goes out, its sprite fades and the stop clears on the step after
// it is gone. The wrong one flies its child 0 (a cap) onto the sheep and fails on arrival.
//
// At "18.2" and "18.3" the script is a watcher under the stop, not an option. Once the sheep
// is within `reach` it brings in the animal ("MainBear" runs, "MainYeti" walks) to its local
// origin and waits for what the chosen option activates. At the bear: "WrongZorbel" sends the
// "HoneyNest" flying onto it, it runs off chased by the nest and the stop clears 3.5 s after
// the nest arrived; "FishObject" makes it happy and the stop fails 1.5 s later. At the yeti:
// "FireWoodForYeti" angers it, it walks off 1.5 s later and the stop clears 2 s after that;
// "WrongStickObj" angers it too and fails the stop 1.5 s later, wherever the sheep is.
class Level18 : public LevelScript {
  public:
    Ref<SkeletalAnimation> sAnim;
    AudioClipRef fireClip;
    AudioClipRef BearClip;
    AudioClipRef Bear2;
    Vec3 CapOffset;
    bool MeltIce = false;
    bool CapWear = false;
    Ref<GameObject> IceStone;
    bool LoopOnce = false;
    bool ALoop = false;
    bool BLoop = false;
    bool CLoop = false;
    bool CanMoveBack = false;
    Ref<GameObject> HoneyNest;

    static constexpr float reach = 9.0f;
    static constexpr float approachStep = 0.08f;
    static constexpr float leaveStep = 0.13f;
    static constexpr float capSpeed = 10.0f;
    static constexpr float meltSpeed = 0.5f;
    static constexpr float fadeSpeed = 1.0f;
    static constexpr float nestSpeed = 3.5f;
    static constexpr float nestChaseSpeed = 5.0f;

    void bucketLOOp();
    void StopLoop();
    void Clearlevel();
    void Moveback();
    void MovebackYeti();
    // The animal's animation: every track cleared, `clipName` looping on `AnimIndex`; the yeti
    // plays at full speed, the bear at half.
    void BehaveBeer(std::int32_t AnimIndex, const std::string& clipName);

  protected:
    void onFirstFrame() override;
    void onFixedStep() override;

  private:
    void capStep(float dt);
    void meltStep(float dt);
    void bearStep(float dt);
    void yetiStep();
    // The animal turns (`flipped` scale) and leaves to the right with `clip`; it is gone 2.5 s
    // later and the stop clears after 2 s.
    void turnAway(std::int32_t track, const std::string& clip, Vec3 flipped);
    // Distance in x and y between the game manager's sheep and this watcher; none without a
    // sheep.
    bool sheepWithinReach(const GameManager& gm) const;
    bool present(const char* name) const;
    GameObject* animal() const;
};

} // namespace woolly
