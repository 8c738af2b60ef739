/*
 * Runs three stops wholly on calls queued in the first frame, with no work per frame. Each branch
 * sets its delays so that sounds and animations end before the flag is given. GlassCleanClip
 * serves every sound started here: once at two volumes, and as a loop between bucketLOOp and
 * StopLoop.
 */
#include "game/levels/Level17.h"

#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"

namespace woolly {

void Level17::onFirstFrame() {
    fetchSoundManager();
    GameObject* phase = phaseObject();
    if (!phase) return;
    const std::string& stop = phase->name();
    if (stop == "17.1") {
        if (IsRightOption) {
            playClip(GlassCleanClip, 0.45f);
            setAnimatorEnabled(true, phase);
            later<&Level17::ClearLevelHere>(4.5);
        } else {
            later<&Level17::FailHere>(3);
        }
    } else if (stop == "17.2") {
        if (IsRightOption) {
            later<&Level17::bucketLOOp>(1.2);
            // Due just after the water vanishes at 4.2 s and a quarter second before the clear, so
            // the loop does not run on past the stop.
            later<&Level17::StopLoop>(4.25);
            later<&Level17::AnimTrueWait>(2.5);
            later<&Level17::ClearLevelHere>(4.5);
            later<&Level17::StopWater>(4.2);
        } else {
            startRunningFailure();
        }
    } else if (stop == "17.3") {
        if (IsRightOption) {
            later<&Level17::ClearLevelHere>(7);
            later<&Level17::EnableSun>(2);
        } else {
            later<&Level17::playHitSong>(0.5);
            later<&Level17::DisableAnim>(1);
            later<&Level17::FailHere>(1.5);
        }
    }
}

void Level17::playHitSong() {
    playClip(GlassCleanClip, 1.0f);
}

void Level17::bucketLOOp() {
    if (SoundManager* s = sound()) s->PlayLoopClip(GlassCleanClip, 0.7f);
}

void Level17::StopLoop() {
    if (SoundManager* s = sound()) s->stopLoop();
}

void Level17::DisableAnim() {
    // Freezes the child in its current pose and leaves it visible, whereas StopWater hides the
    // same child of its own option.
    if (GameObject* tap = object().child(0)) setAnimatorEnabled(false, tap);
}

void Level17::EnableSun() {
    // Looked up afresh, as this runs from a timer long after onFirstFrame has returned.
    GameObject* phase = phaseObject();
    if (GameObject* sun = phase ? phase->child(0) : nullptr) setAnimatorEnabled(true, sun);
}

void Level17::StopWater() {
    showChild(&object(), 0, false);
}

void Level17::AnimTrueWait() {
    GameObject* phase = phaseObject();
    GameObject* first = phase ? phase->child(0) : nullptr;
    // Two levels down from the stop: the first child of its first child. If either is absent,
    // nothing is started.
    if (GameObject* fountain = first ? first->child(0) : nullptr) setAnimatorEnabled(true, fountain);
}

void Level17::ClearLevelHere() {
    giveGreenFlag();
}

} // namespace woolly
