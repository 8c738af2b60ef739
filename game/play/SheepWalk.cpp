#include "game/play/SheepWalk.h"

#include "game/play/GameManager.h"
#include "game/play/SheepFigure.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "platform/ui/Image.h"

namespace woolly {

bool SheepWalk::referencesGone() const {
    // Only what was bound can go: a level without a sheep or camera is bound once, not every step.
    return (boundCamera_ && !gm_.cam) || (boundSheep_ && !gm_.MainSheep);
}

bool SheepWalk::progressBarGone() const {
    return boundFill_ && !gm_.LevelFill;
}

float SheepWalk::progressTarget() const {
    // A level without decision stops has nothing left to clear: its bar stays full.
    if (gm_.totalPhases <= 0) return 1.0f;
    return static_cast<float>(GameManager::clearedPhase * 100) / static_cast<float>(gm_.totalPhases) / 100.0f;
}

void SheepWalk::setUp() {
    Engine& engine = gm_.engine();
    Camera* mainCamera = Camera::main(engine);
    if (GameObject* level = engine.findByTag("Level"))
        gm_.totalPhases = static_cast<std::int32_t>(level->childCount());
    if (GameObject* fillObj = engine.findByName("LevelFillImg")) gm_.LevelFill = fillObj->getRef<Image>();
    gm_.cam = mainCamera ? mainCamera->object().ref() : Ref<GameObject>();

    const std::string current = engine.prefs().readString(PrefKeys::CurrentSheep);
    if (GameObject* all = engine.findByName("AllSheeps")) {
        for (std::size_t i = 0; i < all->childCount(); ++i) {
            GameObject* figure = all->childAt(i);
            figure->setLocalPosition({0, 0, 0});
            const bool shown = figure->name() == current;
            figure->setActive(shown);
            if (shown)
                if (GameObject* look = figure->childAt(0)) look->setActive(true);
        }
    }
    GameObject* sheep = engine.findByTag("Player");
    gm_.MainSheep = sheep ? sheep->ref() : Ref<GameObject>();
    if (GameObject* finish = engine.findByName("FinishLine")) gm_.FinishLine = finish->ref();
    gm_.IsWalking = false;
    gm_.sAnim = sheep ? sheep->getRef<SkeletalAnimation>() : Ref<SkeletalAnimation>();
    GameObject* dust = sheep ? sheep->child(1) : nullptr;
    dust_ = dust ? dust->getRef<ParticleSystem>() : Ref<ParticleSystem>();

    // The figures stand at their start now: the camera's place there is the parallax layers'
    // start, also when a continue puts the sheep back at its stop below.
    startCamera_.reset();
    if (sheep && gm_.cam) startCamera_ = Vec3{sheep->position().x + gm_.xOffset, 7, -60};
    Vec2& lastPos = GameManager::lastPos;
    if (lastPos.sqrMagnitude() < 1e-10f) {
        if (sheep) sheep->setLocalPosition({0, 0, 0});
        BehaveSheepTo(0, "1-idle sheep");
        gm_.callLater("StartWalkHere", 1);
        GameManager::clearedPhase = 0;
    } else {
        // Back at the stop where the level failed: that stop asks again.
        if (sheep) sheep->setPosition({lastPos.x, lastPos.y, 0});
        snapCamera();
        BehaveSheepTo(1, "2-thinking sheep");
        lastPos = {};
    }
    if (Image* fill = gm_.LevelFill.get()) fill->setFillAmount(progressTarget());
    boundCamera_ = static_cast<bool>(gm_.cam);
    boundSheep_ = static_cast<bool>(gm_.MainSheep);
    boundFill_ = static_cast<bool>(gm_.LevelFill);
    snapCamera();
}

void SheepWalk::snapCamera() {
    GameObject* camera = gm_.cam.get();
    GameObject* sheep = gm_.MainSheep.get();
    if (camera && sheep) camera->setPosition({sheep->position().x + gm_.xOffset, 7, -60});
}

void SheepWalk::fixedStep() {
    Engine& engine = gm_.engine();
    GameObject* sheep = gm_.MainSheep.get();
    GameObject* camera = gm_.cam.get();
    if (!sheep || !camera) return;
    if (gm_.IsWalking) sheep->translateLocal({0.08f, 0, 0});
    const Vec3 cp = camera->position();
    const float t = clamp01(engine.clock().fixedDelta() * 1.5f);
    const float x = cp.x + (sheep->position().x + gm_.xOffset - cp.x) * t;
    camera->setPosition({x, 7, -60});
    if (GameObject* finish = gm_.FinishLine.get();
        finish && sheep->position().x > finish->position().x && !gm_.ClearOnce) {
        if (auto* sm = gm_.sound()) sm->onClear();
        if (GameObject* confetti = engine.findByName("FinalConfetti"))
            if (auto* ps = confetti->get<ParticleSystem>()) ps->play();
        gm_.callLater("OnLevelClear", 1);
        gm_.xOffset = 1;
        gm_.ClearOnce = true;
    }
}

void SheepWalk::frameStep() {
    if (Image* fill = gm_.LevelFill.get())
        fill->setFillAmount(
            moveTowards(fill->fillAmount(), progressTarget(), 0.9f * gm_.engine().clock().frameDelta()));
}

void SheepWalk::StartWalkHere() {
    BehaveSheepTo(3, "4-running sheep");
    gm_.IsWalking = true;
}

void SheepWalk::BehaveSheepTo(std::int32_t track, const std::string& name) {
    SkeletalAnimation* anim = gm_.sAnim.get();
    GameObject* sheep = gm_.MainSheep.get();
    if (!anim || !sheep) {
        gm_.engine().warn("BehaveSheepTo(" + name + "): no sheep");
        return;
    }
    anim->clearTracks();
    anim->setAnimation(track, name, true);
    ParticleSystem* dust = dust_.get();
    if (name == "4-running sheep") {
        if (dust) dust->play();
        const auto* figure = sheep->get<SheepFigure>();
        anim->setSpeed(figure ? figure->RunSpeed : SheepFigure::defaultRunSpeed);
    } else {
        if (dust) dust->stop();
        anim->setSpeed(1);
    }
    if (name == "5-jumping sheep") anim->setSpeed(1.7f);
    anim->flushAnimTrace();
}

void SheepWalk::PlaySheepClip() {
    if (gm_.SheepClips.empty()) {
        gm_.engine().warn("GameManager has no sheep voices to draw from");
        return;
    }
    const int i = gm_.engine().random().range(0, static_cast<int>(gm_.SheepClips.size()));
    if (auto* sm = gm_.sound()) sm->PlayClip(gm_.SheepClips[static_cast<std::size_t>(i)], 0.45f);
}

} // namespace woolly
