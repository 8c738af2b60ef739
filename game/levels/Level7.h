#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

class SkeletalAnimation;

// Level 7. At "7.1" a fox (tagged "Fox") guards the path: the chosen food is put down and the
// fox walks to it; the meat (right) it eats and the stop clears 1.5 s later, at the grass
// (wrong) it snarls and the stop fails 1.5 s later. At "7.2" a stone ("MainStone") blocks the
// way: the drill (right) sinks into it, cracking it stage by stage (its children 0 to 10, one
// every 0.8 s from 0.25 s) until it splits, cleared 1 s after the last stage; the hammer
// (wrong) only chips it and the stop fails at 2 s.
class Level7 : public LevelScript {
  public:
    Ref<GameObject> Fox;
    Ref<SkeletalAnimation> sAnim;
    Ref<GameObject> MainStone;
    AudioClipRef SoundClip;
    std::int32_t cInt = -1;
    bool canMove = true;
    bool LoopOnce = false;

    static constexpr float foxSpeed = 2;      // world units per second
    static constexpr float drillSink = 0.15f; // world units per second
    static constexpr std::int32_t lastStage = 10;

    void BehaveFoxTo(std::int32_t track, const std::string& animation);
    void EatMeat();
    void SadByGrass();
    void DrillPartiPlay();
    void StopDrillParti();
    void toolPartiSound();
    void ClearLevel();
    void FailLevel();

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    bool atFox() const;
    void showStage(std::int32_t stage);
};

} // namespace woolly
