#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 15, the bridge, the skulls and the chasm.
//
// "15.1": both options end the stop's loop at once; the right one clears at once, the wrong
// one fails at 1.5 s.
// "15.2": the right option plays the stop's animation and clears at 2 s; the wrong one knocks
// into the skulls (`SkullParent`), which fly apart at 0.8 s, and fails at 1.5 s.
// "15.3": with the wrong option the sheep runs onto the old bridge, which breaks at 0.9 s: the
// sheep drops out of sight (its child 0 hidden) and the stop fails at 2.9 s. The right option
// is a catapult: the sheep rides its arm ("SheepSetHere") at 70 % size while the fire burns,
// and when the animation shows the option's child 4 the sheep is thrown over the chasm, grows
// back in flight and walks on where it lands.
class Level15 : public LevelScript {
  public:
    Ref<GameObject> SkullParent;
    AudioClipRef StoneClip;
    AudioClipRef burnClip;
    bool CanFollow = true;
    Ref<GameObject> Sheep;

    static constexpr float fallStep = 0.08f;
    static constexpr float growStep = 0.01f;
    static constexpr float ridingScale = 0.7f;

    void BreackBridgeHere();
    void SkullExplode();
    void ClearLevelHere();
    void EnableAnim();
    void ExplodeSheep();

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    bool atTheChasm() const;
    void carryAndThrow();
};

} // namespace woolly
