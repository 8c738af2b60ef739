/*
 * Watches the distance to the sheep every frame and, once it is near enough on the left side,
 * halts it a single time. The halt stores the sheep's position in GameManager::lastPos, stops the
 * walk, starts the short wait before a choice is taken, and opens the option group and the bubble.
 * The stop does not set the sheep walking again; that is left to StopFlags.
 */
#include "game/play/StopAndAsk.h"

#include "game/play/GameManager.h"
#include "game/play/SheepWalk.h"
#include "game/play/StopFlags.h"
#include "game/sound/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/skeletal/SkeletalAnimation.h"

#include <cmath>

namespace woolly {

void StopAndAsk::onFrame() {
    GameObject* sheep = MainSheep.get();
    if (!sheep) {
        // The sheep is looked up by tag until one is found, and the distance is first tested on
        // the next frame.
        if (GameObject* player = engine().tryFindByTag("Player")) MainSheep = player->ref();
        return;
    }
    const Vec3 stop = object().position();
    const Vec3 at = sheep->position();
    const float dx = stop.x - at.x, dy = stop.y - at.y;
    // With the stop at x = 20, the sheep level with it and the default 7.15, the halt comes once
    // the sheep reaches 12.85. A stop already passed no longer halts it.
    if (std::sqrt(dx * dx + dy * dy) > DistanceFloat || stop.x <= at.x || loopOnce) return;
    halt(*sheep);
}

void StopAndAsk::halt(GameObject& sheep) {
    const std::string& phase = object().name();
    engine().trace().write("stop", {{"phase", phase}});
    SoundManager* sound = engine().findByType<SoundManager>();
    if (sound) playStopSound(*sound);
    GameManager* gm = engine().findByType<GameManager>();
    if (!gm) return;
    // This is where SheepWalk puts the sheep back if the level is loaded again after a continue.
    GameManager::lastPos = {sheep.position().x, sheep.position().y};
    gm->IsWalking = false;
    if (auto* walk = gm->object().get<SheepWalk>()) walk->BehaveSheepTo(1, "2-thinking sheep");
    if (auto* flags = gm->object().get<StopFlags>()) flags->CanChooseMrthod();
    if (GameObject* show = ObjToEnable.get()) show->setActive(true);
    if (sound) sound->onThinking();

    GameObject* bubble = gm->object().child(0);
    if (bubble) {
        bubble->setActive(true);
        const Vec3 p = sheep.position();
        // The bubble is placed from the sheep, not the stop: a sheep at (10, 0) gives (11.72,
        // 3.56).
        bubble->setPosition({p.x + 1.72f, p.y + 3.56f, 0});
        GameObject* holder = bubble->child(0) ? bubble->child(0)->child(3) : nullptr;
        if (holder) {
            for (std::size_t i = 0; i < holder->childCount(); ++i) {
                GameObject* panel = holder->childAt(i);
                // Panels are matched by the stop's name, and all others are switched off, so the
                // panel of an earlier stop does not linger. One already marked for destruction is
                // not shown even if its name fits.
                const bool mine = panel->name() == phase && !panel->pendingDestroy();
                panel->setActive(mine);
                if (mine && PanelFigureStill)
                    if (auto* figure = panel->get<SkeletalAnimation>()) figure->setEnabled(false);
            }
        }
    }
    loopOnce = true;
}

void StopAndAsk::playStopSound(SoundManager& sound) {
    switch (SoundPlay) {
    case StopSound::Loop:
        sound.PlayLoopClip(LoopClip, SoundVolume);
        break;
    case StopSound::Once:
        sound.PlayClip(LoopClip, SoundVolume);
        break;
    case StopSound::LittleSheeps:
        sound.OnLittleSheeps();
        break;
    case StopSound::None:
        break;
    }
}

} // namespace woolly
