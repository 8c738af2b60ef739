/*
 * Moves the objects of three stops in the fixed step. At "18.1" the first frame raises MeltIce or
 * CapWear, and meltStep or capStep then works until the flag is given. At the other two stops the
 * first frame stores the animal's skeleton in sAnim, and bearStep or yetiStep polls for objects
 * that tell which option was chosen. The Loop flags make each reaction happen once although the
 * steps repeat. Moveback and MovebackYeti, called by timer, set CanMoveBack through turnAway,
 * which turns the approach into a departure.
 */
#include "game/levels/Level18.h"

#include "game/levels/ActorMotion.h"
#include "game/levels/SpriteFade.h"
#include "game/play/GameManager.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

void Level18::onFirstFrame() {
    const GameObject* phase = phaseObject();
    if (!phase) return;
    const std::string& stop = phase->name();
    if (stop == "18.1") {
        if (IsRightOption) {
            bucketLOOp();
            MeltIce = true;
        } else {
            CapWear = true;
        }
    } else if (stop == "18.2" || stop == "18.3") {
        // Everything later reaches the animal through sAnim; if the name is not found, animal()
        // gives null and the steps leave the animal unmoved.
        if (GameObject* found = engine().findByName(stop == "18.2" ? "MainBear" : "MainYeti"))
            sAnim = found->getRef<SkeletalAnimation>();
    }
}

void Level18::onFixedStep() {
    const GameObject* phase = phaseObject();
    if (!phase) return;
    const std::string& stop = phase->name();
    const float dt = static_cast<float>(engine().clock().fixedDelta());
    if (stop == "18.1") {
        if (CapWear) capStep(dt);
        if (MeltIce) meltStep(dt);
    } else if (stop == "18.2") {
        bearStep(dt);
    } else if (stop == "18.3") {
        yetiStep();
    }
}

void Level18::capStep(float dt) {
    GameObject* cap = object().child(0);
    GameManager* gm = gameManager();
    const GameObject* sheep = gm ? gm->MainSheep.get() : nullptr;
    if (!cap || !sheep) return;
    // Worked out anew each step, so the cap follows a sheep that is still moving. It also stays on
    // the sheep after arrival, since LoopOnce holds back only the red flag.
    const Vec3 target = sheep->position() + CapOffset;
    cap->setPosition(ActorMotion::moveTowards(cap->position(), target, capSpeed * dt));
    if (ActorMotion::atTarget(*cap, target) && !LoopOnce) {
        giveRedFlag();
        LoopOnce = true;
    }
}

void Level18::meltStep(float dt) {
    GameObject* ice = IceStone.get();
    if (!ice) {
        if (GameObject* found = engine().findByName("IceStone")) IceStone = found->ref();
        // The search repeats on the next step until the block is found; melting begins the step
        // after.
        return;
    }
    const Vec3 scale = ActorMotion::moveTowards(ice->localScale(), {0, 0, 0}, meltSpeed * dt);
    ice->setLocalScale(scale);
    // Compares a squared length, so the block counts as gone below a scale length of 0.00001. A
    // block at scale 1 on each axis has length 1.73 and takes about 3.5 s at meltSpeed.
    if (scale.sqrMagnitude() >= 1e-10f) return;
    GameObject* fire = object().child(0);
    if (!LoopOnce) {
        StopLoop();
        stopParticles(fire);
        LoopOnce = true;
    }
    const auto* flames = fire ? fire->get<ParticleSystem>() : nullptr;
    // The sprite waits for the last flames to burn out; a fire without a particle system is not
    // waited for.
    if (flames && flames->isPlaying()) return;
    auto* sprite = object().get<SpriteRenderer>();
    if (!sprite) return;
    // Read before the fade step, so the stop clears one step after alpha has reached zero, with
    // the sprite already drawn fully faded. ALoop keeps later steps from clearing again.
    const float a = sprite->color().a;
    SpriteFade::step(*sprite, fadeSpeed * dt);
    if (a == 0 && !ALoop) {
        Clearlevel();
        ALoop = true;
    }
}

// Approach, greeting and reactions need the sheep within reach; the departure at the end does not,
// so a bear that has begun to leave keeps going wherever the sheep is.
void Level18::bearStep(float dt) {
    GameManager* gm = gameManager();
    if (gm && sheepWithinReach(*gm)) {
        if (GameObject* bear = animal()) {
            if (!LoopOnce) {
                bucketLOOp();
                BehaveBeer(4, "running");
                LoopOnce = true;
            }
            if (bear->localPosition().x > 0) {
                // A leaving bear soon has a positive x again. Without this check each step would
                // pull it back by 0.08 while the departure moves it 0.13.
                if (!CanMoveBack) bear->translateLocal({-approachStep, 0, 0});
            } else {
                if (!ALoop) {
                    playClip(BearClip, 0.45f);
                    BehaveBeer(3, "idle");
                    ALoop = true;
                }
                if (present("WrongZorbel")) {
                    // The nest is looked up once "WrongZorbel" is there and starts to fly on the
                    // following step.
                    if (GameObject* nest = HoneyNest.get()) {
                        const Vec3 target = bear->position() + CapOffset;
                        nest->setPosition(ActorMotion::moveTowards(nest->position(), target, nestSpeed * dt));
                        if (ActorMotion::atTarget(*nest, target) && !BLoop) {
                            playClip(Bear2, 0.45f);
                            // Moveback comes after 1.5 s and turnAway adds 2 s, which makes 3.5 s
                            // from the nest's arrival to the clear.
                            later<&Level18::Moveback>(1.5);
                            BehaveBeer(0, "angry");
                            BLoop = true;
                        }
                    } else if (GameObject* found = engine().findByName("HoneyNest")) {
                        HoneyNest = found->ref();
                    }
                }
            }
        }
        // BLoop is shared with the nest's arrival, so whichever comes first decides the stop. The
        // fish works as soon as the sheep is in reach, even before the bear has arrived.
        if (present("FishObject") && !BLoop) {
            playClip(Bear2, 0.45f);
            later<&Level18::StopLoop>(1.25);
            BehaveBeer(2, "happy");
            later<&Level18::FailHere>(1.5);
            BLoop = true;
        }
    }
    GameObject* bear = animal();
    if (!CanMoveBack || !bear) return;
    bear->translateLocal({leaveStep, 0, 0});
    if (GameObject* nest = HoneyNest.get())
        nest->setPosition(
            ActorMotion::moveTowards(nest->position(), bear->position() + CapOffset, nestChaseSpeed * dt));
}

// Same scheme as bearStep, but the two answers have separate flags: CLoop for the firewood and
// BLoop for the wrong stick.
void Level18::yetiStep() {
    GameManager* gm = gameManager();
    if (!gm) return;
    GameObject* yeti = animal();
    if (yeti && sheepWithinReach(*gm)) {
        if (!LoopOnce) {
            BehaveBeer(4, "walk");
            LoopOnce = true;
        }
        if (yeti->localPosition().x > 0) {
            if (!CanMoveBack) yeti->translateLocal({-approachStep, 0, 0});
        } else if (!ALoop) {
            playClip(BearClip, 0.45f);
            BehaveBeer(3, "ideal");
            ALoop = true;
        }
        if (present("FireWoodForYeti") && !CLoop) {
            bucketLOOp();
            playClip(Bear2, 0.45f);
            later<&Level18::MovebackYeti>(1.5);
            BehaveBeer(1, "Angry 2");
            CLoop = true;
        }
    }
    // Stands outside the reach test, so this failure does not wait for the yeti to come in.
    if (present("WrongStickObj") && !BLoop) {
        playClip(Bear2, 0.45f);
        BehaveBeer(0, "Angry 1");
        later<&Level18::FailHere>(1.5);
        BLoop = true;
    }
    if (CanMoveBack)
        if (GameObject* leaving = animal()) leaving->translateLocal({leaveStep, 0, 0});
}

void Level18::turnAway(std::int32_t track, const std::string& clip, Vec3 flipped) {
    BehaveBeer(track, clip);
    if (GameObject* leaving = animal()) {
        // The negative x mirrors the figure; the size of the three parts sets its scale, 0.65 for
        // the bear and 1 for the yeti.
        leaving->setLocalScale(flipped);
        engine().destroy(leaving, 2.5);
    }
    // From the next step on, bearStep or yetiStep moves the animal away. The clear comes half a
    // second before the animal is destroyed.
    CanMoveBack = true;
    later<&Level18::Clearlevel>(2);
}

void Level18::Moveback() {
    turnAway(4, "running", {-0.65f, 0.65f, 0.65f});
    if (GameObject* nest = HoneyNest.get()) engine().destroy(nest, 2.5);
    later<&Level18::StopLoop>(2.25);
}

void Level18::MovebackYeti() {
    turnAway(2, "Angry Walk", {-1, 1, 1});
    // Ends the fire loop that yetiStep started 1.5 s earlier.
    StopLoop();
    GameObject* firewood = engine().findByName("FireWoodForYeti");
    if (!firewood) return;
    stopParticles(firewood->child(0));
    // Only the drawing is switched off and the object stays active. CLoop, already set, keeps it
    // from angering the yeti again.
    setRendererEnabled(firewood, false);
}

void Level18::BehaveBeer(std::int32_t AnimIndex, const std::string& clipName) {
    SkeletalAnimation* anim = sAnim.get();
    if (!anim) return;
    ActorMotion::behave(anim, AnimIndex, clipName, anim->object().name() == "MainYeti" ? 1.0f : 0.5f);
}

void Level18::bucketLOOp() {
    if (SoundManager* s = sound()) s->PlayLoopClip(fireClip, 1.0f);
}

void Level18::StopLoop() {
    if (SoundManager* s = sound()) s->stopLoop();
}

void Level18::Clearlevel() {
    giveGreenFlag();
}

bool Level18::sheepWithinReach(const GameManager& gm) const {
    const GameObject* sheep = gm.MainSheep.get();
    if (!sheep) return false;
    // Compares squares to spare the root and ignores depth: an offset of (5, 7) gives 74 and is
    // within 81, while (7, 6) gives 85 and is not.
    return (sheep->position().xy() - object().position().xy()).sqrMagnitude() <= reach * reach;
}

bool Level18::present(const char* name) const {
    // Polled every fixed step, as the option is not asked directly; the object's presence is the
    // signal.
    return engine().tryFindByName(name) != nullptr;
}

GameObject* Level18::animal() const {
    SkeletalAnimation* anim = sAnim.get();
    return anim ? &anim->object() : nullptr;
}

} // namespace woolly
