/*
 * Runs a man who walks towards this object when the sheep comes near, and who flees to `finalPos`
 * once he has been scared. `onFrame` drives both, while `ScaryMan` starts the fright and
 * `ScaryWait` later sets `SideBool`, which turns on `flee`. The flags `LoopOnce`, `la` and `lb`
 * make their steps happen once, although the frame code keeps running.
 */
#include "game/levels/ManController.h"

#include "game/levels/ActorMotion.h"
#include "game/play/GameManager.h"
#include "game/play/StopFlags.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

#include <cmath>

namespace woolly {

void ManController::onFirstFrame() {
    if (GameObject* figure = man.get())
        if (figure->get<SkeletalAnimation>()) sAnim = figure->getRef<SkeletalAnimation>();
    // Comes after `sAnim` is set, because `BehaveMan` plays on it.
    BehaveMan(0, "happy running");
}

void ManController::BehaveMan(std::int32_t AnimIndex, const std::string& clipName) {
    ActorMotion::behave(sAnim.get(), AnimIndex, clipName, clipName == "idle" ? idleSpeed : 1.0f);
}

void ManController::onFrame() {
    GameObject* figure = man.get();
    if (SideBool && figure) flee(*figure);

    if (!sheep.get()) {
        if (GameManager* gm = engine().findByType<GameManager>()) sheep = gm->MainSheep;
        // The frame that fetches the sheep ends here; distances are measured from the next one on.
        return;
    }
    const Vec3 self = object().position(), at = sheep.get()->position();
    const float dx = at.x - self.x, dy = at.y - self.y;
    if (std::sqrt(dx * dx + dy * dy) >= seesSheep || !figure) return;
    // He moves by `walkStep` each frame until his x is no longer greater than this object's, and
    // then turns idle.
    if (figure->position().x > self.x) {
        figure->translateLocal({-walkStep, 0, 0});
        return;
    }
    if (LoopOnce) return;
    playClip(manClip, 0.45f);
    BehaveMan(1, "idle");
    LoopOnce = true;
}

void ManController::flee(GameObject& figure) {
    if (!la) {
        SideItMan();
        la = true;
    }
    GameObject* goal = finalPos.get();
    // Without a goal he has changed clip and animation but stays where he is, and no flag is
    // given.
    if (!goal) return;
    figure.setPosition(ActorMotion::moveTowards(figure.position(), goal->position(), fleeStep));
    // `lb` keeps the green flag to a single time, on the frame he arrives.
    if (lb || !ActorMotion::atTarget(figure, goal->position())) return;
    lb = true;
    if (auto* flags = engine().findByType<StopFlags>()) {
        GameObject* group = engine().findByName("Option12.2");
        flags->GiveGreenFlag(group ? group->ref() : Ref<GameObject>());
    }
    // Home: he goes in, out of the way of the stops after this one (standing there he would run
    // on the spot at his door for the rest of the level).
    figure.setActive(false);
}

void ManController::ScaryMan() {
    // He plays "scary" for `scaredFor` before `flee` may begin.
    later<&ManController::ScaryWait>(scaredFor);
    BehaveMan(3, "scary");
}

void ManController::ScaryWait() {
    SideBool = true;
}

void ManController::SideItMan() {
    playClip(sadMan, 0.4f);
    BehaveMan(0, "scary running");
}

void ManController::playClip(const AudioClipRef& clip, float volume) {
    if (auto* s = engine().findByType<SoundManager>()) s->PlayClip(clip, volume);
}

} // namespace woolly
