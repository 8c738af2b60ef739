#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 8, the dune and the bull.
//
// At "8.1" a sand dune named "Dune" blocks the road. The right option's digging tool (a level 8
// script one level further down, under the option object) strikes the dune: 0.3 s after each
// contact a dig completes, throws sand and shows the dune's next stage; the fourth completed
// dig opens the way. The wrong option scrapes at the sand and fails at 1.75 s.
//
// At "8.2" the bull (tagged "Bull") stands on the road. Which of the two option objects
// "RightObj" and "WrongObj" is active decides the scene: the bull runs to "RightObj" and eats,
// and the stop clears 2 s later; at "WrongObj" it roars, and the stop fails 2 s later.
class Level8 : public LevelScript {
  public:
    Ref<GameObject> Bull;
    AudioClipRef digClip;
    AudioClipRef roarClip;
    bool LoopOnce = false;
    Ref<GameObject> RightObj;
    Ref<GameObject> WrongObj;
    bool a = false;
    bool b = false;
    std::int32_t aInt = 0;
    std::int32_t HitInt = -1;

    static constexpr double digWait = 0.3;
    static constexpr std::int32_t loudDigs = 4;
    static constexpr std::int32_t openingStage = 3;
    static constexpr std::int32_t lastStage = 5;
    static constexpr float bullSeesSheep = 6.1f;
    static constexpr float bullApproachStep = 0.095f;
    static constexpr float bullRunStep = 0.08f;

    // The wrong option's scraping: a sound and a puff of sand for its first four runs.
    void PWait();
    void Clearlevel();
    // The waiting routine of one contact with the dune: 0.3 s, then the dig.
    void PartiWait(Ref<GameObject> dune);
    // The bull's animation: clears its tracks and loops `animation` on `track`; its dust
    // (child 0) flies on tracks 0 and 2 and stops on the others.
    void BullBegave(std::int32_t track, const std::string& animation);

  protected:
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerContact(const Contact& contact) override;

  private:
    void dig(GameObject* dune);
    void openTheWay();
    void bullStep(GameObject& bull);
    void noticeOption(const char* name, Ref<GameObject>& kept);
};

} // namespace woolly
