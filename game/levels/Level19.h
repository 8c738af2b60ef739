#pragma once

#include "game/levels/LevelScript.h"

#include <cstdint>
#include <string>
#include <vector>

namespace woolly {

class SkeletalAnimation;

// Level 19, the lion, the little sheep and the fallen tree. Each option script sits one level
// below the option object the button activates, so the stop is its grandparent and the option
// object its parent.
//
// "19.1": the lion "Lion" bars the road. The right option drops a cage over it (the parent's
// keyframe animation): at 2.2 s it roars and slashes at the bars, and the stop clears at 4 s.
// The wrong option makes it roar at once; the stop fails at 3 s.
// "19.2": the little sheep "SmallSheep" is stuck up on a rock. The right option puts a ladder
// up (the animation of the parent's child 0): the little one jumps for joy, climbs down to the
// road after 1 s and runs off to the right; the stop clears at 3.5 s and it is gone at 4 s. The
// wrong option (the parent's animation) wakes another lion, three roars, and fails at 3 s.
// "19.3": a tree lies across the road. Every blow on an object tagged "tree" throws chips and
// knocks; the right option chops on (wood sounds at 1, 2 and 3 s), and at 3.5 s the tree is
// gone, its logs lie by the road and the stop clears. The wrong option fails at 3 s.
class Level19 : public LevelScript {
  public:
    Ref<SkeletalAnimation> sAnim;
    AudioClipRef RoarClip;
    std::vector<AudioClipRef> HitClips;
    AudioClipRef BreakClip;
    bool pBool = false;
    bool SmallSheepDown = false;
    bool IsWin = false;

    // The little sheep's speed, down to the road and then along it, in units per second.
    static constexpr float lambSpeed = 3.25f;
    // Its height on the road, in the axes of its parent.
    static constexpr float lambRoadY = -2.5f;

    // The lion's roar at 0.4.
    void PlayClip();
    void SadLion();
    void SmallSheepRun();
    void partiManage();
    void WoodSideHere();
    void Clearlevel();
    // The actor of the stop (the lion, or the little sheep): clears its tracks and loops
    // `clipName` on `AnimIndex`.
    void BehaveLion(std::int32_t AnimIndex, const std::string& clipName);

  protected:
    void onFirstFrame() override;
    void onFixedStep() override;
    void onTriggerContact(const Contact& contact) override;

  private:
    void takeActor(const char* name);
};

} // namespace woolly
