/*
 * Slides the snake in while the sheep is near, then plays its sound and idle pose once.
 * `onFirstFrame` must find the figure as child 0 before any clip can play, since `sAnim` looks the
 * animation up through `snake` on each call. The script moves its own object, and the figure goes
 * along as its child.
 */
#include "game/levels/SnakeControll.h"

#include "game/levels/ActorMotion.h"
#include "game/play/GameManager.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

#include <cmath>

namespace woolly {

SkeletalAnimation* SnakeControll::sAnim() const {
    GameObject* figure = snake.get();
    return figure ? figure->get<SkeletalAnimation>() : nullptr;
}

void SnakeControll::onFirstFrame() {
    if (GameObject* figure = object().child(0)) snake = figure->ref();
    SnakeBehave(3, "running");
}

void SnakeControll::SnakeBehave(std::int32_t AnimIndex, const std::string& clipName) {
    ActorMotion::behave(sAnim(), AnimIndex, clipName, playbackSpeed);
}

void SnakeControll::onFrame() {
    GameObject* near = sheep.get();
    if (!near) {
        GameManager* gm = engine().findByType<GameManager>();
        if (gm && gm->MainSheep.get()) sheep = gm->MainSheep;
        return;
    }
    // Out of reach nothing moves, so the slide pauses if the sheep goes away again.
    if (std::sqrt((object().position() - near->position()).sqrMagnitude()) > reach) return;
    if (!ActorMotion::approachStep(object(), slideStep)) return;
    // `approachStep` still runs each frame in reach; only the sound and the idle clip are latched.
    if (LoopOnce) return;
    if (SoundManager* s = engine().findByType<SoundManager>()) s->PlayClip(aClip, 0.45f);
    SnakeBehave(2, "idle");
    LoopOnce = true;
}

} // namespace woolly
