#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScheduledScript.h"

namespace woolly {

class GameManager;
class GameObject;
class LevelUi;
class SoundManager;

// What the parts of the level flow share. The parts (SheepWalk, StopFlags, LevelClear,
// GiftBox, LevelNavigation) sit beside the GameManager and the LevelUi on the one object that
// lives across scenes ("System/GameManager"); the GameManager holds the level's state (its
// fields), the LevelUi the level UI's objects, and each part serves its own operations. A
// part schedules by member function (`later<&StopFlags::WalkAgain>(0.5)`), and its delayed
// calls and routines are filed with the GameManager: they are traced under its name, and
// cancelling every call of one part (a new level's binding, the way home) cancels those of
// all.
class LevelFlowPart : public ScheduledScript {
  protected:
    // The GameManager and the LevelUi beside this part. One that is missing (a broken
    // "System/GameManager") is reported once; the part then works on a state of its own.
    GameManager& gm() const;
    LevelUi& ui() const;
    // Another part beside this one, or nullptr.
    template <class P> P* part() const { return object().get<P>(); }
    Script* callKeeper() const override;

    // Delayed calls name the operation by member function, of this part or of another beside
    // it (`later<&LevelClear::OnLevelClear>(1)`): the part that serves the operation files
    // the call, and it runs there.
    template <auto Op> void later(double delay) {
        if (auto* owner = part<typename detail::MemberOwner<decltype(Op)>::type>())
            owner->ScheduledScript::template later<Op>(delay);
    }
    template <auto Op> void cancel() {
        if (auto* owner = part<typename detail::MemberOwner<decltype(Op)>::type>())
            owner->ScheduledScript::template cancel<Op>();
    }

    // The scene's sound manager, kept in `GameManager.sManager`.
    SoundManager* sound() const;
    // Whether the active scene is a level: not the home scene, and it holds the level's sheep.
    bool inLevelScene() const;
    // The button the player has just tapped, kept in `into`; nullptr when it is spent.
    GameObject* takeTappedButton(Ref<GameObject>& into) const;
    // True when online; otherwise the toast "Not Internet Connection!".
    bool onlineOrToast() const;
    // The tap sound and a rewarded video for the reward name.
    void askForVideo(const char* reward) const;
    // Next or the double reward may start the clear's payout: neither has yet, and no gift
    // pop-up is about to open over it.
    bool payoutMayStart() const;

  private:
    mutable std::shared_ptr<GameManager> strayState_;
    mutable std::shared_ptr<LevelUi> strayUi_;
};

} // namespace woolly
