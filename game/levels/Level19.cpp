/*
 * Plays out one option of three stops, with the stop's name read two levels up. The first frame
 * stores the actor in sAnim where the stop has one, then queues the calls that lead to Clearlevel
 * or FailHere. At "19.2" SmallSheepRun raises SmallSheepDown, after which the fixed step moves the
 * actor. Trigger contacts add chips and knocks without deciding the outcome, and IsWin silences
 * them and the chopping.
 */
#include "game/levels/Level19.h"

#include "game/levels/ActorMotion.h"
#include "game/levels/ImpactEffect.h"
#include "game/levels/RepeatPatterns.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Contact.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

void Level19::takeActor(const char* name) {
    if (GameObject* actor = engine().findByName(name)) sAnim = actor->getRef<SkeletalAnimation>();
}

void Level19::onFirstFrame() {
    GameObject* holder = object().parent();
    const std::string phase = stopName(2);
    if (!holder) return;
    if (phase == "19.1") {
        // Must come before the BehaveLion calls, which act on whatever sAnim holds.
        takeActor("Lion");
        if (IsRightOption) {
            setAnimatorEnabled(true, holder);
            later<&Level19::SadLion>(2.2);
            later<&Level19::Clearlevel>(4);
        } else {
            PlayClip();
            BehaveLion(0, "Roaring");
            later<&Level19::FailHere>(3);
        }
    } else if (phase == "19.2") {
        takeActor("SmallSheep");
        if (IsRightOption) {
            if (GameObject* ladder = holder->child(0)) setAnimatorEnabled(true, ladder);
            // Only the start of the run is timed here; SmallSheepRun queues the clear and the
            // removal itself, 2.5 and 3 s later.
            later<&Level19::SmallSheepRun>(1);
            if (SoundManager* s = sound()) s->OnLittleSheeps();
            BehaveLion(2, "jumping happy");
        } else {
            setAnimatorEnabled(true, holder);
            later<&Level19::FailHere>(3);
            later<&Level19::PlayClip>(0.7);
            later<&Level19::PlayClip>(1.7);
            later<&Level19::PlayClip>(2.3);
        }
    } else if (phase == "19.3") {
        if (!IsRightOption) {
            later<&Level19::FailHere>(3);
            return;
        }
        playClip(BreakClip, 0.35f);
        repeating<&Level19::partiManage>(0.5, 0.5);
        playParticles(object().child(1));
        later<&Level19::WoodSideHere>(3.5);
    }
}

void Level19::onFixedStep() {
    if (!SmallSheepDown) return;
    SkeletalAnimation* figure = sAnim.get();
    if (!figure) return;
    GameObject& lamb = figure->object();
    const float step = lambSpeed * engine().clock().fixedDelta();
    const Vec3 p = lamb.localPosition();
    // The exact comparison needs moveTowards to end on lambRoadY itself, not merely near it. From
    // height 0 the descent takes 2.5 / 3.25, about 0.77 s, and all later steps go to the right.
    if (p.y == lambRoadY) {
        lamb.translateLocal({step, 0, 0});
        return;
    }
    lamb.setLocalPosition({p.x, moveTowards(p.y, lambRoadY, step), p.z});
}

void Level19::onTriggerContact(const Contact& contact) {
    // Either option may strike; after the win, contacts are ignored.
    if (contact.otherTag != "tree" || IsWin) return;
    impacts::AxeSparks.spawnAt(object());
    playRandomClip(HitClips, 0.4f);
}

void Level19::PlayClip() {
    playClip(RoarClip, 0.4f);
}

void Level19::SadLion() {
    PlayClip();
    BehaveLion(1, "Slash");
}

void Level19::SmallSheepRun() {
    // Counted from this call at 1 s, so the stop clears at 3.5 s and the figure, removed at 4 s,
    // is still running when it does.
    later<&Level19::Clearlevel>(2.5);
    if (SkeletalAnimation* figure = sAnim.get()) engine().destroy(&figure->object(), 3);
    SmallSheepDown = true;
    BehaveLion(3, "running");
}

void Level19::partiManage() {
    RepeatPatterns::alternate(pBool, object().child(1), [this] {
        // The win is tested inside the callback, so the alternation itself goes on and only the
        // sound stops.
        if (!IsWin) playClip(BreakClip, 0.35f);
    });
}

void Level19::WoodSideHere() {
    if (GameObject* holder = object().parent()) {
        showChild(holder, 0, false);
        showChild(holder, 1, false);
        showChild(holder, 4, true);
    }
    Clearlevel();
    // Comes last, so that the flag is given while this object is still active.
    object().setActive(false);
}

void Level19::Clearlevel() {
    IsWin = true;
    // The 2 matches stopName(2): the stop is the grandparent, not the parent.
    giveGreenFlag(2);
}

void Level19::BehaveLion(std::int32_t AnimIndex, const std::string& clipName) {
    ActorMotion::behave(sAnim.get(), AnimIndex, clipName);
}

} // namespace woolly
