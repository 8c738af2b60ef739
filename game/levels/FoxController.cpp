#include "game/levels/FoxController.h"

#include "game/levels/ActorMotion.h"
#include "game/play/GameManager.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

void FoxController::BehaveSelf(std::int32_t track, const std::string& animation) {
    ActorMotion::behave(object().get<SkeletalAnimation>(), track, animation);
}

void FoxController::onFirstFrame() {
    SoundManager* found = engine().findByType<SoundManager>();
    sManager = found ? found->object().getRef<SoundManager>() : Ref<SoundManager>();
    BehaveSelf(1, "Walk");
}

void FoxController::onFrame() {
    if (LoopOnce) return;
    // Stops were cleared and the sheep already stands past the fox's place before it came: the
    // level was continued at a later stop. There is no one left to meet, and walking in would
    // take the fox through the sheep. (A sheep that is merely past it in a fresh level is met
    // as ever: the fox turns idle there without a roar.)
    GameObject* spot = object().parent();
    GameObject* sheep = engine().tryFindByTag("Player");
    if (GameManager::clearedPhase > 0 && spot && sheep && sheep->position().x > spot->position().x) {
        object().setActive(false);
        return;
    }
    if (ActorMotion::approachStep(object(), walkStep)) arrive();
}

void FoxController::arrive() {
    GameObject* sheep = engine().findByTag("Player");
    // A sheep level with the fox or to its right brings no roar, but the fox still goes idle.
    if (sheep && sheep->position().x < object().position().x)
        if (SoundManager* s = sManager.get()) s->PlayClip(foxRoar, roarVolume);
    BehaveSelf(4, "ideal");
    LoopOnce = true;
}

} // namespace woolly
