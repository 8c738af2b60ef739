#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 6. At "6.1" a broken car blocks the road: the spanner (right) mends it at 3 s, the
// mended car starts at 4 s and drives off to the right, gone 2.5 s later, and the stop clears
// at 5.25 s while it drives; the fire (wrong) sets the bonnet smoking and at 3 s it bursts.
// At the river stop the right option dries the river ("River" and its three children fade
// together, cleared at 2 s); the wrong one sends the sheep running into the water.
class Level6 : public LevelScript {
  public:
    Ref<GameObject> carObj;
    Ref<GameObject> River;
    AudioClipRef SoundClip;
    AudioClipRef startClip;
    bool CanMove = false;

    static constexpr float carSpeed = 6;       // world units per second
    static constexpr double carLifetime = 2.5; // from the start of the drive

    void BurnBonet();
    void ExplodeBonet();
    void CompleteCarHere();
    void Movewait();
    void Clearlevel();

  protected:
    void onFirstFrame() override;
    void onFixedStep() override;

  private:
    void setWheelsTurning(bool turning);
    void fadeRiver();
    bool carLeaving_ = false;
};

} // namespace woolly
