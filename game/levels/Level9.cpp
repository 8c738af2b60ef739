/*
 * Runs the ride in onFrame and the other stop by timers alone. On the ride the option object waits
 * until the sheep has passed it, then takes over the sheep's x on each frame until its own local x
 * reaches rideEnd. CanFollow marks that middle part, and loopOnce lets the end happen once.
 */
#include "game/levels/Level9.h"

#include "game/levels/ActorMotion.h"
#include "game/levels/RepeatPatterns.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

bool Level9::atTheRide() const {
    return atStop("9.1");
}

void Level9::onFirstFrame() {
    fetchSoundManager();
    if (atTheRide()) {
        // BehaveSheep does nothing while Sheep is empty, so the sheep is stored first.
        if (GameObject* sheep = engine().findByTag("Player")) Sheep = sheep->ref();
        setSheepWalking(true);
        BehaveSheep(3, "4-running sheep");
        if (!IsRightOption) later<&Level9::FailWait>(0.35);
        return;
    }
    if (IsRightOption) {
        if (GameObject* fence = engine().findByName("FullFanceBefore")) fence->setActive(false);
        repeating<&Level9::PliertiSoundClip>(0.6, 0.6);
        later<&Level9::ClearHere>(5);
    } else {
        // Effects are due at 0.3, 1.3 and 2.3 s and each sound 0.2 s after its effect, before the
        // failure at 3 s.
        repeating<&Level9::HitPartiEmit>(0.3, 1);
        repeating<&Level9::PliertiSoundClip>(0.5, 1);
        later<&Level9::failHere>(3);
    }
}

void Level9::onFrame() {
    if (!IsRightOption || !atTheRide()) return;
    GameObject* sheep = Sheep.get();
    if (object().localPosition().x < rideEnd) {
        if (!CanFollow && sheep && sheep->position().x > object().position().x) {
            CanFollow = true;
            BehaveSheep(0, "1-idle sheep");
        }
    } else if (!loopOnce) {
        loopOnce = true;
        giveGreenFlag();
        BehaveSheep(3, "4-running sheep");
        // Cleared before the line below, so the object is no longer moved from this frame on.
        CanFollow = false;
    }
    // Only x is taken from the sheep; the object keeps its own y, and z is set to 0.
    if (CanFollow && sheep) object().setPosition({sheep->position().x, object().position().y, 0});
}

void Level9::FailWait() {
    setSheepWalking(false);
    BehaveSheep(2, "3-angry sheep");
    // The failure comes 1.85 s after the first frame: 0.35 s of running, then 1.5 s of anger.
    later<&Level9::failHere>(1.5);
}

void Level9::failHere() {
    giveRedFlag();
}

void Level9::ClearHere() {
    giveGreenFlag();
}

void Level9::PliertiSoundClip() {
    if (RepeatPatterns::countWithin(sInt, toolSounds)) playClip(plierClip, 0.6f);
}

void Level9::HitPartiEmit() {
    playParticles(HammerHitParti.get());
}

void Level9::BehaveSheep(std::int32_t track, const std::string& animation) {
    GameObject* sheep = Sheep.get();
    if (!sheep) return;
    // The animation's name, not the track, decides the speed and whether the effect on the sheep's
    // child 1 plays, so the text must match exactly.
    const bool running = animation == "4-running sheep";
    ActorMotion::behave(sheep->get<SkeletalAnimation>(), track, animation, running ? runningSpeed : 1.0f);
    if (running)
        playParticles(sheep->child(1));
    else
        stopParticles(sheep->child(1));
}

} // namespace woolly
