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
            callLater("ClearLevelHere", 4.5);
        } else {
            callLater("FailHere", 3);
        }
    } else if (stop == "17.2") {
        if (IsRightOption) {
            callLater("bucketLOOp", 1.2);
            callLater("StopLoop", 4.25);
            callLater("AnimTrueWait", 2.5);
            callLater("ClearLevelHere", 4.5);
            callLater("StopWater", 4.2);
        } else {
            startRunningFailure();
        }
    } else if (stop == "17.3") {
        if (IsRightOption) {
            callLater("ClearLevelHere", 7);
            callLater("EnableSun", 2);
        } else {
            callLater("playHitSong", 0.5);
            callLater("DisableAnim", 1);
            callLater("FailHere", 1.5);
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
    if (GameObject* tap = object().child(0)) setAnimatorEnabled(false, tap);
}

void Level17::EnableSun() {
    GameObject* phase = phaseObject();
    if (GameObject* sun = phase ? phase->child(0) : nullptr) setAnimatorEnabled(true, sun);
}

void Level17::StopWater() {
    showChild(&object(), 0, false);
}

void Level17::AnimTrueWait() {
    GameObject* phase = phaseObject();
    GameObject* first = phase ? phase->child(0) : nullptr;
    if (GameObject* fountain = first ? first->child(0) : nullptr) setAnimatorEnabled(true, fountain);
}

void Level17::ClearLevelHere() {
    giveGreenFlag();
}

} // namespace woolly
