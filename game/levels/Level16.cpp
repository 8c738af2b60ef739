/*
 * Sets up the first two stops entirely with timed calls, while the springboard's right option only
 * raises `JumpSheep` and leaves the rest to the frame step. The frame step first takes the game
 * manager's sheep and its animation, and from a later frame on drives the jump. The jump is a
 * one-way sequence kept in three flags: `ALoop` after the first leap, `HeightAchieved` once above
 * the board, `Bloop` after the bounce.
 */
#include "game/levels/Level16.h"

#include "game/levels/ActorMotion.h"
#include "game/levels/RepeatPatterns.h"
#include "game/levels/SheepFlight.h"
#include "game/play/GameManager.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

void Level16::onFirstFrame() {
    fetchSoundManager();
    GameObject* phase = phaseObject();
    if (!phase) return;
    const std::string& stop = phase->name();
    if (stop == "16.1") {
        if (IsRightOption) {
            // The calls at 0.8, 1.6, 2.4 and 3.2 s sound; later repeats stay silent because
            // `plierSounds` is used up, which leaves a gap before the chime at 3.7 s.
            repeating<&Level16::PliertiSoundClip>(0.8, 0.8);
            if (GameObject* wire = phase->child(0)) setAnimatorEnabled(true, wire);
            later<&Level16::ClearLevelHere>(5);
            later<&Level16::ClearPhase>(3.7);
        } else {
            later<&Level16::FailHere>(0.65);
        }
    } else if (stop == "16.2") {
        later<&Level16::PliertiSoundClip>(IsRightOption ? 0.8 : 0.7);
        if (IsRightOption)
            later<&Level16::ClearLevelHere>(4.5);
        else
            later<&Level16::FailHere>(4.5);
    } else if (stop == "16.3") {
        if (IsRightOption) {
            JumpSheep = true;
        } else {
            later<&Level16::bucketLOOp>(1.2);
            later<&Level16::FailHere>(4.5);
            later<&Level16::StopLoop>(4.25);
        }
    }
}

void Level16::onFrame() {
    GameManager* gm = gameManager();
    if (!gm) return;
    GameObject* sheep = Sheep.get();
    // `sAnim` is filled together with `Sheep`, before `jumpStep` can run, because the leap asks
    // for an animation at once.
    if (!sheep) {
        Sheep = gm->MainSheep;
        if (GameObject* taken = Sheep.get()) sAnim = taken->getRef<SkeletalAnimation>();
        return;
    }
    if (JumpSheep) jumpStep(*sheep);
}

void Level16::jumpStep(GameObject& sheep) {
    if (!ALoop) {
        playClip(plierClip, 0.5f);
        BehaveSheepTo(6, "7-scary bacl sheep");
        SheepFlight::launch(sheep, {100, 400});
        ALoop = true;
    }
    const float board = object().position().y;
    // Being below the board counts as falling back only after the sheep has been above it;
    // otherwise a leap from below would bounce immediately. With the board at 1, heights 0, 1.2
    // and 0.9 mean wait, mark the height, bounce.
    if (sheep.position().y > board)
        HeightAchieved = true;
    else if (!HeightAchieved)
        return;
    if (sheep.position().y <= board) {
        if (!Bloop) {
            playClip(jump, 0.5f);
            GameObject* springboard = object().child(0);
            if (GameObject* spring = springboard ? springboard->child(0) : nullptr)
                setAnimatorEnabled(true, spring);
            // The fall has to be stopped before the push; halting afterwards would take away the
            // throw as well.
            SheepFlight::halt(sheep);
            showChild(springboard, 1, true);
            SheepFlight::push(sheep, {250, 350});
            Bloop = true;
        }
    } else if (!Bloop) {
        return;
    }
    // Reached only after the bounce, so coming down from the first leap cannot clear the stop.
    if (SheepFlight::land(sheep)) {
        playSheepClip();
        ClearLevelHere();
    }
}

void Level16::BehaveSheepTo(std::int32_t AnimIndex, const std::string& clipName) {
    if (SkeletalAnimation* anim = sAnim.get()) ActorMotion::behave(anim, AnimIndex, clipName);
}

// Plays the chime only; the stop itself is cleared by `ClearLevelHere`, 1.3 s later.
void Level16::ClearPhase() {
    if (SoundManager* s = sound()) s->PhaseClear();
}

void Level16::bucketLOOp() {
    if (SoundManager* s = sound()) s->PlayLoopClip(plierClip, 0.7f);
}

void Level16::StopLoop() {
    if (SoundManager* s = sound()) s->stopLoop();
}

void Level16::PliertiSoundClip() {
    if (RepeatPatterns::countWithin(sInt, plierSounds)) playClip(plierClip, 0.5f);
}

void Level16::ClearLevelHere() {
    giveGreenFlag();
}

} // namespace woolly
