/*
 * Sets up the timers on the first frame and leaves continuous motion to the fixed step. For the
 * mended car the order is CompleteCarHere at 3 s, then Movewait, which raises CanMove and so lets
 * onFixedStep drive. The river's right option stores River, and fadeRiver works from that
 * reference.
 */
#include "game/levels/Level6.h"

#include "game/levels/Rotator.h"
#include "game/levels/SpriteFade.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace woolly {

void Level6::onFirstFrame() {
    fetchSoundManager();
    const std::string stop = stopName();
    // An empty name starts nothing; a name other than "6.1" is treated as the river stop.
    if (stop.empty()) return;
    if (stop == "6.1") {
        if (IsRightOption) {
            later<&Level6::CompleteCarHere>(3);
            later<&Level6::Movewait>(4);
        } else {
            BurnBonet();
            later<&Level6::ExplodeBonet>(3);
        }
        return;
    }
    if (IsRightOption) {
        GameObject* found = engine().findByName("River");
        River = found ? found->ref() : Ref<GameObject>();
        later<&Level6::Clearlevel>(2);
    } else {
        startRunningFailure();
    }
}

void Level6::BurnBonet() {
    playClip(startClip, 0.4f);
    GameObject* smoke = engine().findByName("BonetSmoke");
    if (!smoke) return;
    playParticles(smoke);
    // The smoke object is the one looked up by name, and the bonnet to animate is reached as its
    // parent.
    if (GameObject* bonnet = smoke->parent()) setAnimatorEnabled(true, bonnet);
}

void Level6::ExplodeBonet() {
    playClip(SoundClip, 0.4f);
    stopParticles(engine().findByName("BonetSmoke"));
    playParticles(engine().findByName("BonetExplode"));
    giveRedFlag();
}

void Level6::CompleteCarHere() {
    playClip(SoundClip, 0.4f);
    showChild(&object(), 0, false);
    GameObject* car = carObj.get();
    if (!car) {
        engine().warn(object().name() + ": no car to mend");
        return;
    }
    // The car is swapped in place: child 1 goes off, child 0 loses its renderer and child 2, the
    // mended car, comes on.
    showChild(car, 1, false);
    setRendererEnabled(car->child(0), false);
    showChild(car, 2, true);
    // The mended car stands for a second before Movewait, so its wheels must not turn yet.
    setWheelsTurning(false);
    stopParticles(engine().findByName("PreBonetSmoke"));
}

void Level6::setWheelsTurning(bool turning) {
    GameObject* car = carObj.get();
    GameObject* mended = car ? car->child(2) : nullptr;
    if (!mended) return;
    // The wheels are children 0 and 1 of the mended car; a missing wheel or one without a Rotator
    // is skipped.
    for (std::size_t i = 0; i < 2; ++i)
        if (GameObject* wheel = mended->child(i))
            if (auto* rotator = wheel->get<Rotator>()) rotator->setEnabled(turning);
}

void Level6::Movewait() {
    CanMove = true;
    setWheelsTurning(true);
    later<&Level6::Clearlevel>(1.25);
}

void Level6::Clearlevel() {
    giveGreenFlag();
}

void Level6::onFixedStep() {
    // This has to come before the car check, because CanMove stays false at the river and the step
    // returns there.
    fadeRiver();
    GameObject* car = carObj.get();
    if (!car || !CanMove) return;
    // The drive is along the car's own x axis: with a fixed step of 0.02 s it moves 0.12 units a
    // step, about 15 units in its 2.5 s.
    car->translateLocal({carSpeed * engine().clock().fixedDelta(), 0, 0});
    // Every step of the drive asks for the car's removal 2.5 s on; the first request is the
    // one that removes it, so one request stands for them all.
    if (!carLeaving_) engine().destroy(car, carLifetime);
    carLeaving_ = true;
}

void Level6::fadeRiver() {
    GameObject* river = River.get();
    auto* sprite = river ? river->get<SpriteRenderer>() : nullptr;
    if (!sprite) return;
    // Only the river's own sprite is faded; its colour is then copied to the children, so all the
    // parts stay at the same point of the fade. Without that sprite nothing fades.
    SpriteFade::step(*sprite);
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject* part = river->childAt(i);
        if (auto* s = part ? part->get<SpriteRenderer>() : nullptr) s->setColor(sprite->color());
    }
}

} // namespace woolly
