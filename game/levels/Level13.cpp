/*
 * Plays the outcome of the chosen option from the first frame on, through immediate calls and
 * timers, with no per-frame work. LionBehave carries the lion's animations, and IsWin silences the
 * repeating strike before the moles' stop clears.
 */
#include "game/levels/Level13.h"

#include "game/levels/ActorMotion.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

void Level13::onFirstFrame() {
    // The stop is looked up two levels up, and giveGreenFlag must be given the same depth.
    const std::string stop = stopName(stopLevels);
    if (stop == "13.1") {
        if (IsRightOption) {
            setAnimatorEnabled(true, object().parent());
            later<&Level13::SadLion>(1.5);
            later<&Level13::ClearWait>(3);
        } else {
            playClip(roaring, 0.5f);
            if (GameObject* gate = Gate.get()) gate->setActive(false);
            giveRedFlag();
            LionBehave(0, "Roaring");
        }
    } else if (stop == "13.2") {
        if (IsRightOption) {
            playClip(roaring, 0.35f);
            if (GameObject* stone = engine().findByName("big ston before")) stone->setActive(false);
            giveGreenFlag(stopLevels);
        } else {
            later<&Level13::ExplodeIt>(2);
        }
    } else if (stop == "13.3") {
        if (IsRightOption) {
            setAnimatorEnabled(true, object().parent());
            // Strikes fall at 0.5, 1.5, 2.5 and 3.5 s; one due at 4.5 s coincides with AWINIT and
            // depends on which timer runs first.
            repeating<&Level13::MoleBehave>(0.5, 1);
            later<&Level13::AWINIT>(4.5);
            later<&Level13::ClearWait>(6);
        } else {
            playClip(roaring, 0.35f);
            LionBehave(0, "EAT");
            giveRedFlag();
        }
    }
}

void Level13::LionBehave(std::int32_t AnimIndex, const std::string& clipName) {
    GameObject* figure = lion.get();
    // A missing lion is passed on as null, which behave ignores.
    ActorMotion::behave(figure ? figure->get<SkeletalAnimation>() : nullptr, AnimIndex, clipName);
}

void Level13::SadLion() {
    LionBehave(1, "Slash");
}

void Level13::AWINIT() {
    IsWin = true;
}

void Level13::MoleBehave() {
    if (IsWin) return;
    playClip(roaring, 0.35f);
    if (GameObject* figure = lion.get()) playParticles(figure->child(0));
    LionBehave(2, "hammer");
}

void Level13::ExplodeIt() {
    playClip(roaring, 0.4f);
    // Only the renderer goes off, because the bang is a child of this object and must still show.
    setRendererEnabled(&object(), false);
    stopParticles(object().child(0));
    playParticles(object().child(1));
    giveRedFlag();
}

void Level13::ClearWait() {
    giveGreenFlag(stopLevels);
}

void Level13::FailHere() {
    giveRedFlag();
}

} // namespace woolly
