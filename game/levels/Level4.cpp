/*
 * Both options repeat partiManage and differ in its timing and ending. Each ending must cancel
 * that repeat and stop the effect on child 1, and pBool is handed to the alternation on every run.
 */
#include "game/levels/Level4.h"

#include "game/levels/RepeatPatterns.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"

namespace woolly {

void Level4::onFirstFrame() {
    fetchSoundManager();
    if (IsRightOption) {
        repeating<&Level4::partiManage>(0, 0.45);
        later<&Level4::CompleteBridge>(3);
    } else {
        // This repeat first runs at 0.5 s, so the opening blow is played by hand; the right
        // option's repeat starts at 0 and needs none.
        playClip(hammerHit, 0.35f);
        playParticles(object().child(1));
        repeating<&Level4::partiManage>(0.5, 0.5);
        later<&Level4::FailLevelHere>(3);
    }
}

void Level4::partiManage() {
    RepeatPatterns::alternate(pBool, object().child(1), [this] { playClip(hammerHit, 0.35f); });
}

void Level4::CompleteBridge() {
    if (SoundManager* s = sound()) s->PhaseClear();
    stopParticles(object().child(1));
    // Without this the hammering would go on during the 1.5 s between the mend and the green flag.
    cancel<&Level4::partiManage>();
    GameObject* broken = engine().findByName("BrokenBridge");
    if (!broken) return;
    setRendererEnabled(broken, false);
    showChild(broken->parent(), 1, true);
    setRendererEnabled(object().child(0), false);
    later<&Level4::ClearLevelHere>(1.5);
}

void Level4::ClearLevelHere() {
    giveGreenFlag();
}

void Level4::FailLevelHere() {
    cancel<&Level4::partiManage>();
    stopParticles(object().child(1));
    setAnimatorEnabled(false);
    giveRedFlag();
}

} // namespace woolly
