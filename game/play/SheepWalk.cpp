/*
 * Sets up each level scene once and then moves the sheep through it, with most of the state kept
 * in the shared GameManager. Whichever engine hook runs first in a new scene finds that the scene
 * serial differs from the stored one and calls ResetAll, which clears the shared state and binds
 * the sheep, camera, bar and finish line. The fixed step then moves the sheep, eases the camera
 * after it and tests the finish line, while the frame step only eases the progress bar.
 * GameManager::lastPos and clearedPhase are not cleared by ResetAll itself: setUpSheep reads them
 * to choose between a fresh start and a return to a stop.
 */
#include "game/play/SheepWalk.h"

#include "game/play/GameManager.h"
#include "game/play/LevelClear.h"
#include "game/play/LevelNavigation.h"
#include "game/play/LevelUi.h"
#include "game/play/SheepFigure.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace woolly {

void SheepWalk::bind(ComponentRegistry& registry) {
    registry.add<SheepWalk>("SheepWalk")
        .op("ResetAll", &SheepWalk::ResetAll)
        .op("StartWalkHere", &SheepWalk::StartWalkHere)
        .op("PlaySheepClip", &SheepWalk::PlaySheepClip);
}

// --- Life across scenes -------------------------------------------------------------------

bool SheepWalk::boundToThisScene() const {
    // The serial grows stale when another scene loads, so a new load, even of the same level,
    // needs a new binding.
    return boundScene_ == engine().sceneSerial();
}

bool SheepWalk::playsHere() const {
    // A level scene that is already being replaced before it was bound (Home tapped in the
    // frame after Retry) is not set up: what its set-up schedules would run in the next scene.
    return inLevelScene() && (boundToThisScene() || !engine().sceneLoadPending());
}

std::optional<Vec3> SheepWalk::levelStartCamera() const {
    // Until ResetAll has run for this scene, startCamera_ may still hold the place from the level
    // before.
    if (!boundToThisScene()) return std::nullopt;
    return startCamera_;
}

void SheepWalk::onEnable() {
    // Not tied to boundToThisScene: enabling the object again within a bound level runs the whole
    // set-up anew.
    if (playsHere()) ResetAll();
}

void SheepWalk::onFirstFrame() {
    // The set-up of a level scene that was not bound when the object came to life.
    if (playsHere() && !boundToThisScene())
        ResetAll();
    else if (!inLevelScene())
        gm().sManager = {};
}

void SheepWalk::onFixedStep() {
    if (!playsHere()) return;
    // Binding comes before the step, so walkStep does not work with references from the previous
    // scene.
    if (!boundToThisScene() || referencesGone()) ResetAll();
    walkStep();
}

void SheepWalk::onFrame() {
    if (!playsHere()) return;
    if (!boundToThisScene() || progressBarGone()) ResetAll();
    progressStep();
}

void SheepWalk::ResetAll() {
    GameManager& state = gm();
    // Has to stand before levelSetUp: it drops delayed calls left from earlier, while the
    // StartWalkHere that setUpSheep schedules must survive.
    cancelAllCalls();
    boundScene_ = engine().sceneSerial();
    state.IsWalking = false;
    // Put back because walkStep lowers it to 1 at the finish line, and setUpSheep uses it to place
    // the camera.
    state.xOffset = 2.75f;
    state.sAnim = {};
    state.FinishLine = {};
    state.LevelFill = {};
    state.GiftFill = {};
    state.TimerText = {};
    state.multiplier = {};
    state.totalPhases = 0;
    state.targetFillAmount = 0;
    state.ClearOnce = false;
    state.CanCloseGift = true;
    state.CanChoose = false;
    state.fInt = 5;
    state.rMultiply = 0;
    state.TotalCoins = 0;
    state.CanTap = true;
    state.sManager = {};
    LevelUi& levelUi = ui();
    // Comes before the overlay is hidden, as the overlay belongs to the level scene and has to be
    // found there first.
    levelUi.bindLevel(engine());
    if (GameObject* overlay = levelUi.failOverlay.get()) overlay->setActive(false);
    // The buttons tapped in the last level are live again.
    for (Ref<GameObject>* button : {&state.oBox, &state.AdBtn, &state.gMult, &state.nxtBtn}) {
        GameObject* b = button->get();
        if (!b) continue;
        LevelUi::restore(b);
        // The next button gets its opacity back but its animator is left as it is.
        if (button != &state.nxtBtn) LevelUi::setAnimatorEnabled(b, true);
    }
    levelSetUp();
    PlaySheepClip();
    if (auto* sm = sound()) sm->ChangeBgLoop();
}

void SheepWalk::levelSetUp() {
    gm().sManager = {};
    sound();
    if (!inLevelScene()) return;
    const LevelUi& levelUi = ui();
    Camera* mainCamera = Camera::main(engine());
    // The UI canvases live across scenes but the camera does not, so each level has to hand them
    // its own.
    for (const Ref<GameObject>* c : {&levelUi.levelCanvas, &levelUi.giftCanvas})
        if (GameObject* obj = c->get())
            if (auto* canvas = obj->get<Canvas>()) canvas->setCamera(mainCamera);
    for (const Ref<GameObject>* pop :
         {&levelUi.clearPop, &levelUi.failPop, &levelUi.askPop, &levelUi.giftPop})
        if (GameObject* p = pop->get()) p->setActive(false);
    setUpSheep();
    if (auto* navigation = part<LevelNavigation>()) navigation->showLevelNumbers();
}

// --- The sheep's walk ---------------------------------------------------------------------

bool SheepWalk::referencesGone() const {
    // Only what was bound can go: a level without a sheep or camera is bound once, not every step.
    const GameManager& state = gm();
    // Each flag records that the reference was filled at set-up, so an empty reference with its
    // flag set means the object has since gone.
    return (boundCamera_ && !state.cam) || (boundSheep_ && !state.MainSheep);
}

bool SheepWalk::progressBarGone() const {
    return boundFill_ && !gm().LevelFill;
}

float SheepWalk::progressTarget() const {
    // A level without decision stops has nothing left to clear: its bar stays full.
    const GameManager& state = gm();
    if (state.totalPhases <= 0) return 1.0f;
    // With 1 of 3 stops cleared this is 100 / 3 / 100, about 0.333; the casts keep the first
    // division from being cut to a whole 33.
    return static_cast<float>(GameManager::clearedPhase * 100) / static_cast<float>(state.totalPhases) /
           100.0f;
}

void SheepWalk::setUpSheep() {
    Engine& engine = this->engine();
    GameManager& state = gm();
    Camera* mainCamera = Camera::main(engine);
    // The number of stops is the number of direct children of the tagged object. Without that
    // object it stays at the 0 set by ResetAll, and the bar is full.
    if (GameObject* level = engine.findByTag("Level"))
        state.totalPhases = static_cast<std::int32_t>(level->childCount());
    if (GameObject* fillObj = engine.findByName("LevelFillImg")) state.LevelFill = fillObj->getRef<Image>();
    state.cam = mainCamera ? mainCamera->object().ref() : Ref<GameObject>();

    const std::string current = engine.prefs().readString(PrefKeys::CurrentSheep);
    if (GameObject* all = engine.findByName("AllSheeps")) {
        for (std::size_t i = 0; i < all->childCount(); ++i) {
            GameObject* figure = all->childAt(i);
            figure->setLocalPosition({0, 0, 0});
            // The figure's name has to equal the stored key exactly; a key that matches no figure
            // leaves all of them hidden.
            const bool shown = figure->name() == current;
            figure->setActive(shown);
            if (shown)
                if (GameObject* look = figure->childAt(0)) look->setActive(true);
        }
    }
    GameObject* sheep = engine.findByTag("Player");
    state.MainSheep = sheep ? sheep->ref() : Ref<GameObject>();
    if (GameObject* finish = engine.findByName("FinishLine")) state.FinishLine = finish->ref();
    state.IsWalking = false;
    state.sAnim = sheep ? sheep->getRef<SkeletalAnimation>() : Ref<SkeletalAnimation>();
    GameObject* dust = sheep ? sheep->child(1) : nullptr;
    dust_ = dust ? dust->getRef<ParticleSystem>() : Ref<ParticleSystem>();

    // The figures stand at their start now: the camera's place there is the parallax layers'
    // start, also when a continue puts the sheep back at its stop below.
    startCamera_.reset();
    // With the sheep at x = 0 and xOffset at 2.75 this is (2.75, 7, -60), the same formula
    // snapCamera uses.
    if (sheep && state.cam) startCamera_ = Vec3{sheep->position().x + state.xOffset, 7, -60};
    Vec2& lastPos = GameManager::lastPos;
    // A position at the origin means that no stop is waiting. The squared length is compared, so
    // 1e-10 stands for a distance of 0.00001.
    if (lastPos.sqrMagnitude() < 1e-10f) {
        if (sheep) sheep->setLocalPosition({0, 0, 0});
        BehaveSheepTo(0, "1-idle sheep");
        later<&SheepWalk::StartWalkHere>(1);
        // Reset only on a fresh start; a continue keeps the count, and the bar then opens at the
        // share already cleared.
        GameManager::clearedPhase = 0;
    } else {
        // Back at the stop where the level failed: that stop asks again.
        if (sheep) sheep->setPosition({lastPos.x, lastPos.y, 0});
        snapCamera();
        // No walk is scheduled on this path: the sheep stands until the stop is answered and
        // StopFlags::WalkAgain sets it going.
        BehaveSheepTo(1, "2-thinking sheep");
        // Used up here, so that it serves one set-up only; StopAndAsk writes it again when the
        // sheep halts.
        lastPos = {};
    }
    // Set directly, so the bar opens at its value instead of creeping there through progressStep.
    if (Image* fill = state.LevelFill.get()) fill->setFillAmount(progressTarget());
    boundCamera_ = static_cast<bool>(state.cam);
    boundSheep_ = static_cast<bool>(state.MainSheep);
    boundFill_ = static_cast<bool>(state.LevelFill);
    // Needed for the fresh start too, where the camera would otherwise glide in from wherever the
    // scene left it.
    snapCamera();
}

void SheepWalk::snapCamera() {
    GameManager& state = gm();
    GameObject* camera = state.cam.get();
    GameObject* sheep = state.MainSheep.get();
    if (camera && sheep) camera->setPosition({sheep->position().x + state.xOffset, 7, -60});
}

void SheepWalk::walkStep() {
    Engine& engine = this->engine();
    GameManager& state = gm();
    GameObject* sheep = state.MainSheep.get();
    GameObject* camera = state.cam.get();
    if (!sheep || !camera) return;
    // The step is a fixed distance, not scaled by time, so the walking speed depends on the fixed
    // step rate: at 50 steps a second it is 4 units a second.
    if (state.IsWalking) sheep->translateLocal({0.08f, 0, 0});
    const Vec3 cp = camera->position();
    // The camera closes this share of its remaining gap at every step. With a fixed step of 0.02 s
    // the share is 0.03, so a gap of 1 shrinks to 0.97; the clamp keeps a long step from
    // overshooting the sheep.
    const float t = clamp01(engine.clock().fixedDelta() * 1.5f);
    const float x = cp.x + (sheep->position().x + state.xOffset - cp.x) * t;
    camera->setPosition({x, 7, -60});
    if (GameObject* finish = state.FinishLine.get();
        finish && sheep->position().x > finish->position().x && !state.ClearOnce) {
        if (auto* sm = sound()) sm->onClear();
        if (GameObject* confetti = engine.findByName("FinalConfetti"))
            if (auto* ps = confetti->get<ParticleSystem>()) ps->play();
        later<&LevelClear::OnLevelClear>(1);
        // Easing toward the smaller offset brings the camera closer to the sheep. IsWalking is not
        // changed here, and ClearOnce keeps the block from running again on the following steps.
        state.xOffset = 1;
        state.ClearOnce = true;
    }
}

void SheepWalk::progressStep() {
    if (Image* fill = gm().LevelFill.get())
        fill->setFillAmount(
            moveTowards(fill->fillAmount(), progressTarget(), 0.9f * engine().clock().frameDelta()));
}

void SheepWalk::StartWalkHere() {
    BehaveSheepTo(3, "4-running sheep");
    gm().IsWalking = true;
}

void SheepWalk::BehaveSheepTo(std::int32_t track, const std::string& name) {
    GameManager& state = gm();
    SkeletalAnimation* anim = state.sAnim.get();
    GameObject* sheep = state.MainSheep.get();
    // Both are needed: the figure carries the animation, and the sheep object holds the running
    // speed.
    if (!anim || !sheep) {
        engine().warn("BehaveSheepTo(" + name + "): no sheep");
        return;
    }
    // Callers use different tracks, such as 1 for thinking and 3 for running; without clearing,
    // the earlier animation would stay on its own track beside the new one.
    anim->clearTracks();
    anim->setAnimation(track, name, true);
    ParticleSystem* dust = dust_.get();
    if (name == "4-running sheep") {
        if (dust) dust->play();
        const auto* figure = sheep->get<SheepFigure>();
        anim->setSpeed(figure ? figure->RunSpeed : SheepFigure::defaultRunSpeed);
    } else {
        if (dust) dust->stop();
        // Takes back the running speed, which would otherwise carry over to the standing
        // animations.
        anim->setSpeed(1);
    }
    // Has to come after the branch above, which has just set this animation's speed to 1.
    if (name == "5-jumping sheep") anim->setSpeed(1.7f);
    anim->flushAnimTrace();
}

void SheepWalk::PlaySheepClip() {
    GameManager& state = gm();
    if (state.SheepClips.empty()) {
        engine().warn("GameManager has no sheep voices to draw from");
        return;
    }
    // The upper bound is exclusive: three clips give an index from 0 to 2. An empty list has no
    // valid index, hence the early return.
    const int i = engine().random().range(0, static_cast<int>(state.SheepClips.size()));
    if (auto* sm = sound()) sm->PlayClip(state.SheepClips[static_cast<std::size_t>(i)], 0.45f);
}

} // namespace woolly
