#pragma once

#include "game/levels/LevelScript.h"

#include <string>

namespace woolly {

// Level 13, the lion's land. Each option sits one level below a scene object of its stop, so
// the stop is the script's grandparent and the option group "Option" + its name.
//
// "13.1", the lion's cage by the road: the steak (right) is thrown in (the keyframe animation
// of the option's parent), the lion slashes at it at 1.5 s and the stop clears at 3 s; the
// key (wrong) opens the `Gate` and the lion roars: the stop fails at once.
// "13.2", the big stone: the lever (right) rolls "big ston before" off the road at once; the
// firecracker (wrong) goes off at 2 s beside it (its fuse, child 0, out; its bang, child 1) and
// the stop fails.
// "13.3", the moles: with the mallet (right) the lion strikes every second from 0.5 s while the
// moles duck (the parent's keyframe animation) until `AWINIT` at 4.5 s, and the stop clears at
// 6 s; given the melon (wrong) the lion eats and the stop fails at once.
class Level13 : public LevelScript {
  public:
    Ref<GameObject> Gate;
    Ref<GameObject> lion;
    AudioClipRef roaring;
    bool IsWin = false;

    static constexpr int stopLevels = 2; // the stop is the grandparent

    void AWINIT();
    void MoleBehave();
    void ExplodeIt();
    void SadLion();
    void LionBehave(std::int32_t AnimIndex, const std::string& clipName);
    void ClearWait();
    void FailHere();

  protected:
    void onFirstFrame() override;
};

} // namespace woolly
