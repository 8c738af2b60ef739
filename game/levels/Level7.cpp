/*
 * Splits each scene between onFrame, which moves things, and timed calls, which change stages and
 * give flags. The fox is walked to the option frame by frame, and its arrival starts the ending
 * once. A phase other than the fox's is handled as the stone: DrillPartiPlay raises cInt on a
 * repeat while onFrame sinks the drill, until the last stage drops canMove.
 */
#include "game/levels/Level7.h"

#include "game/levels/ActorMotion.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

bool Level7::atFox() const {
    return atStop("7.1");
}

void Level7::onFirstFrame() {
    fetchSoundManager();
    if (!phaseObject()) return;
    if (atFox()) {
        GameObject* fox = engine().findByTag("Fox");
        if (!fox) return;
        Fox = fox->ref();
        // Must be stored before BehaveFoxTo, which plays on sAnim.
        sAnim = fox->getRef<SkeletalAnimation>();
        BehaveFoxTo(1, "Walk");
        return;
    }
    GameObject* stone = engine().findByName("MainStone");
    MainStone = stone ? stone->ref() : Ref<GameObject>();
    if (IsRightOption) {
        playClip(SoundClip, 0.3f);
        repeating<&Level7::DrillPartiPlay>(0.25, 0.8);
    } else {
        for (double at : {0.6, 1.8, 3.0})
            later<&Level7::toolPartiSound>(at);
        later<&Level7::FailLevel>(2);
    }
}

void Level7::onFrame() {
    if (atFox()) {
        GameObject* fox = Fox.get();
        if (!fox) return;
        const float step = foxSpeed * engine().clock().frameDelta();
        // The move stands first in the condition, so it is still made on frames after the arrival;
        // LoopOnce only keeps the ending from being started again.
        if (ActorMotion::moveToTarget(*fox, object().position(), step) && !LoopOnce) {
            LoopOnce = true;
            if (IsRightOption)
                EatMeat();
            else
                SadByGrass();
        }
        return;
    }
    if (IsRightOption && canMove) object().translateLocal({0, -drillSink * engine().clock().frameDelta(), 0});
}

void Level7::BehaveFoxTo(std::int32_t track, const std::string& animation) {
    ActorMotion::behave(sAnim.get(), track, animation);
}

void Level7::EatMeat() {
    BehaveFoxTo(0, "Eat");
    later<&Level7::ClearLevel>(1.5);
}

void Level7::SadByGrass() {
    BehaveFoxTo(2, "angry");
    later<&Level7::FailLevel>(1.5);
}

void Level7::showStage(std::int32_t stage) {
    GameObject* stone = MainStone.get();
    if (!stone) return;
    // The stage is used as a child index, so exactly the matching child stays active and a number
    // past the last child would hide them all.
    for (std::size_t i = 0; i < stone->childCount(); ++i)
        stone->childAt(i)->setActive(static_cast<std::int32_t>(i) == stage);
}

void Level7::DrillPartiPlay() {
    // cInt starts at -1, so the first run, at 0.25 s, shows child 0. Stage 10 comes with the
    // eleventh run at 8.25 s, and the stop clears at 9.25 s.
    if (cInt <= lastStage - 1) {
        ++cInt;
        showStage(cInt);
    }
    if (cInt == lastStage && canMove) {
        // Cancelling ends later runs, not this one: the effect below still plays a last time and
        // is stopped 0.25 s later.
        cancel<&Level7::DrillPartiPlay>();
        later<&Level7::ClearLevel>(1);
        showChild(&object(), 0, false);
        canMove = false;
    }
    playParticles(object().child(1));
    later<&Level7::StopDrillParti>(0.25);
}

void Level7::StopDrillParti() {
    stopParticles(object().child(1));
}

void Level7::toolPartiSound() {
    playClip(SoundClip, 0.3f);
}

void Level7::ClearLevel() {
    giveGreenFlag();
}

void Level7::FailLevel() {
    giveRedFlag();
}

} // namespace woolly
