/*
 * Lays out each option on the first frame as a chain of timed calls, the wrong one adding its last
 * link in ExplodeIt. Both chains put the grass out through the same helper and finish in a small
 * method that gives the flag.
 */
#include "game/levels/Level3.h"

#include "platform/core/Engine.h"

namespace woolly {

void Level3::onFirstFrame() {
    fetchSoundManager();
    if (IsRightOption) {
        showChild(&object(), 0, true);
        playClip(firstClip, 0.35f);
        later<&Level3::EnableFireparti>(3);
        later<&Level3::ClearLevelHere>(6.5);
    } else {
        setAnimatorEnabled(true);
        later<&Level3::EnableOil>(1.5);
        later<&Level3::ExplodeIt>(4);
    }
}

void Level3::EnableOil() {
    showChild(&object(), 0, true);
    playClip(firstClip, 0.5f);
}

void Level3::putOutGrass() {
    GameObject* grass = engine().findByName("Grass");
    if (!grass) return;
    // Only the renderer is switched off, so the grass object stays active; its effect on child 0
    // is stopped separately.
    setRendererEnabled(grass, false);
    stopParticles(grass->child(0));
}

void Level3::EnableFireparti() {
    playClip(secondClip, 0.4f);
    putOutGrass();
    stopParticles(object().child(0));
    showChild(&object(), 1, true);
}

void Level3::ExplodeIt() {
    playClip(secondClip, 0.4f);
    putOutGrass();
    playParticles(engine().findByName("GrassExplosion"));
    // The failure is requested with no delay while the object is still active; deactivating the
    // object comes last.
    later<&Level3::FailLevelHere>(0);
    object().setActive(false);
}

void Level3::ClearLevelHere() {
    giveGreenFlag();
}

void Level3::FailLevelHere() {
    giveRedFlag();
}

} // namespace woolly
