/*
 * Plays one of two scenes, chosen by the stop name. The first frame looks up the actors and
 * schedules the timed outcomes; onFrame then moves the dog, or waits for the escape to begin. In
 * the escape SetSmaller fills smallShip, and only from then on does lambStep move the lamb. The
 * flags LoopOnce, a, c and d keep per-frame code from repeating its sounds and timers.
 */
#include "game/levels/Level10.h"

#include "game/levels/ActorMotion.h"
#include "game/levels/RepeatPatterns.h"
#include "game/sound/SoundManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

bool Level10::atTheDog() const {
    return atStop("10.1");
}

void Level10::onFirstFrame() {
    fetchSoundManager();
    if (GameObject* found = engine().findByTag("Player")) sheep = found->ref();
    if (!atTheDog()) {
        if (!IsRightOption) {
            repeating<&Level10::partiManage>(0, 0.45);
            later<&Level10::FailHere>(2);
        }
        return;
    }
    if (GameObject* dog = engine().findByName("KavoDog")) {
        KavoDog = dog->ref();
        sAnim = dog->getRef<SkeletalAnimation>();
    }
    if (IsRightOption) {
        DogBehave(3, "run");
    } else {
        playClip(dogFail, 0.5f);
        DogBehave(0, "Attack");
        later<&Level10::FailHere>(1);
    }
}

void Level10::onFrame() {
    if (atTheDog()) {
        if (GameObject* dog = KavoDog.get(); dog && IsRightOption && sheepNearStop(dogSeesSheep))
            dogStep(*dog);
    } else if (IsRightOption) {
        escapeStep();
    }
    GameObject* lamb = smallShip.get();
    const GameObject* leader = sheep.get();
    if (lamb && leader) lambStep(*lamb, *leader);
}

void Level10::dogStep(GameObject& dog) {
    // The walk-in and the bone part are independent: LoopOnce gates only this block, so once
    // RightObj is known both may move the dog in one frame.
    if (!LoopOnce && ActorMotion::approachStep(dog, dogRunStep)) {
        const GameObject* s = sheep.get();
        if (s && s->position().x < dog.position().x) playClip(DogRoarClip, 0.5f);
        DogBehave(2, "ideal");
        LoopOnce = true;
    }
    if (GameObject* bone = RightObj.get()) {
        if (ActorMotion::atTarget(dog, bone->position())) {
            if (!a) {
                // The dog stays on the target in later frames, so without this flag Clearlevel
                // would be scheduled again each frame.
                a = true;
                later<&Level10::Clearlevel>(1);
                DogBehave(2, "ideal");
            }
        } else {
            ActorMotion::moveToTarget(dog, bone->position(), dogWalkStep);
        }
    } else if (GameObject* found = engine().tryFindByName("RightObj")) {
        RightObj = found->ref();
        DogBehave(4, "walk");
    }
}

void Level10::escapeStep() {
    auto* anim = object().get<Animator>();
    // The animator doubles as the one-time guard: it must start disabled, and once enabled it ends
    // this method early in later frames.
    if (!anim || anim->enabled() || !engine().tryFindByName("PrisonEscape")) return;
    anim->setEnabled(true);
    playClip(DogRoarClip, 0.5f);
    later<&Level10::SetSmaller>(4);
}

void Level10::SetSmaller() {
    if (GameObject* found = engine().findByTag("Player")) sheep = found->ref();
    GameObject* lamb = engine().findByName("SmallSheep");
    if (!lamb) return;
    smallShip = lamb->ref();
    if (auto* figure = lamb->get<SkeletalAnimation>()) {
        figure->clearTracks();
        figure->setAnimation(3, "running", true);
        figure->flushAnimTrace();
    }
    // Counted from the start of the option's animation, the lamb starts to move at 4 s, the stop
    // clears at 6 s and the lamb is removed at 8 s.
    engine().destroy(lamb, 4);
    later<&Level10::Clearlevel>(2);
}

void Level10::lambStep(GameObject& lamb, const GameObject& leader) {
    const Vec3 p = lamb.position();
    const float y = leader.position().y;
    // The exact comparison needs the drop to land on y itself. From 0.3 above, steps of 0.12 leave
    // 0.18, 0.06 and then 0, and the run starts on the next frame.
    if (p.y == y) {
        if (!c) {
            c = true;
            if (SoundManager* s = sound()) s->OnLittleSheeps();
        }
        lamb.setPosition({p.x + lambRunStep, p.y, p.z});
        return;
    }
    lamb.setPosition({p.x, moveTowards(p.y, y, lambDropStep), 0});
    if (!d) {
        d = true;
        if (SoundManager* s = sound()) s->OnLittleSheeps();
    }
}

void Level10::partiManage() {
    RepeatPatterns::alternate(pBool, object().child(1), [this] {
        if (abc >= barks) return;
        ++abc;
        playClip(DogRoarClip, 0.4f);
    });
}

void Level10::DogBehave(std::int32_t track, const std::string& animation) {
    SkeletalAnimation* figure = sAnim.get();
    ActorMotion::behave(figure, track, animation);
    GameObject* dog = KavoDog.get();
    if (dog && (track == 3 || track == 4))
        playParticles(dog->child(0));
    else if (dog)
        stopParticles(dog->child(0));
    if (figure && track == 0) {
        // behave has just set the animation to loop; setting it again on track 0 replaces that
        // with a single play.
        figure->setAnimation(0, animation, false);
        figure->flushAnimTrace();
    }
}

void Level10::Clearlevel() {
    giveGreenFlag();
}

} // namespace woolly
