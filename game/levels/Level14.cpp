/*
 * Plays out one option at each of three stops. The first frame reads the stop's name and
 * IsRightOption, starts animations and sounds, and queues timed calls that clear or fail the stop.
 * The wrong option at "14.1" is the exception: its outcome hangs on trigger contacts, counted in
 * hitInt. IsWin links the timed and repeating calls of the right option there.
 */
#include "game/levels/Level14.h"

#include "game/levels/FlyingPieces.h"
#include "game/levels/ImpactEffect.h"
#include "game/levels/RepeatPatterns.h"
#include "game/levels/SnakeControll.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"

namespace woolly {

void Level14::onEnable() {
    // Each enabling starts a fresh count, so blows left from an earlier run cannot bring the fifth
    // one forward.
    hitInt = 0;
}

void Level14::onFirstFrame() {
    fetchSoundManager();
    GameObject* phase = phaseObject();
    if (!phase) return;
    const std::string& stop = phase->name();
    if (stop == "14.1") {
        if (IsRightOption) {
            setAnimatorEnabled(true, phase);
            repeating<&Level14::partiManage>(0.5, 0.5);
            playParticles(object().child(1));
            later<&Level14::ClearLevelHere>(6);
            // Due a second before the clear queued above it, so the grinding has ended by the time
            // the stop clears.
            later<&Level14::WinBL>(5);
            playClip(BreakClip, 0.35f);
        } else if (GameObject* tree = engine().findByName("tree")) {
            // No failure is queued here. The moving tree has to touch this object, and
            // onTriggerContact fails the stop.
            setAnimatorEnabled(true, tree);
        }
    } else if (stop == "14.2") {
        if (IsRightOption) {
            if (GameObject* cave = phase->findChild("Cave")) setAnimatorEnabled(true, cave);
            later<&Level14::ClearLevelHere>(1.5);
            if (SoundManager* s = sound()) s->stopLoop();
        } else {
            later<&Level14::FailHere>(2.5);
            later<&Level14::PlayStoneClip>(1);
        }
    } else if (stop == "14.3") {
        if (IsRightOption) {
            playClip(BreakClip, 0.45f);
            if (GameObject* gate = phase->child(0)) setAnimatorEnabled(true, gate);
            later<&Level14::ClearLevelHere>(1.5);
        } else {
            playClip(BreakClip, 0.25f);
            if (SnakeControll* snake = engine().findByType<SnakeControll>()) snake->SnakeBehave(0, "FIGHT");
            later<&Level14::FailHere>(3);
        }
    }
}

void Level14::onTriggerContact(const Contact& contact) {
    if (IsRightOption || contact.otherTag != "tree") return;
    ++hitInt;
    if (hitInt == treeBlows) {
        if (GameObject* tree = engine().findByName("tree")) setAnimatorEnabled(false, tree);
        playClip(BreakClip, 0.45f);
    } else {
        playRandomClip(HitClips, 0.4f);
        impacts::StickHit.spawnAt(object());
    }
    // Contacts after the fifth still raise hitInt, to 6 and beyond, so testing for equality lets
    // the burst and the red flag come once per count.
    if (hitInt == treeBlows) {
        FlyingPieces::burst(object(), object().child(0), FlyingPieces::toolSpin, true);
        giveRedFlag();
    }
}

void Level14::PlayStoneClip() {
    if (SoundManager* s = sound()) s->stopLoop();
    playClip(BreakClip, 0.35f);
}

void Level14::ClearLevelHere() {
    giveGreenFlag();
}

void Level14::WinBL() {
    IsWin = true;
}

void Level14::partiManage() {
    // The repeating call is not cancelled by the win; from then on each run ends here.
    if (IsWin) return;
    RepeatPatterns::alternate(pBool, object().child(1), [this] { playClip(BreakClip, 0.35f); });
}

} // namespace woolly
