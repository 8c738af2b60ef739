#include "game/play/GameManager.h"

#include "game/ads/demoads.h"
#include "game/sound/SoundManager.h"
#include "platform/ads/Reachability.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace woolly {

Vec2 GameManager::lastPos{};
std::int32_t GameManager::clearedPhase = 0;
bool GameManager::isRetryVideo = false;
bool GameManager::ishowinter = false;

namespace {
constexpr const char* kHome = "_Home";
} // namespace

void GameManager::resetClassState() {
    lastPos = {};
    clearedPhase = 0;
    isRetryVideo = false;
    ishowinter = false;
}

bool GameManager::inLevelScene() const {
    // The home scene is not a level; neither is a scene without the level's sheep (the splash,
    // the art gallery): the GameManager lives through those too and does nothing there.
    const std::string& scene = engine().activeSceneName();
    return !scene.empty() && scene != kHome && engine().tryFindByName("AllSheeps") != nullptr;
}

std::optional<Vec3> GameManager::levelStartCamera() const {
    if (!boundToThisScene()) return std::nullopt;
    return walk_.startCamera();
}

bool GameManager::boundToThisScene() const {
    return boundScene_ == engine().sceneSerial();
}

bool GameManager::playsHere() const {
    // A level scene that is already being replaced before it was bound (Home tapped in the
    // frame after Retry) is not set up: what its set-up schedules would run in the next scene.
    return inLevelScene() && (boundToThisScene() || !engine().sceneLoadPending());
}

SoundManager* GameManager::sound() {
    if (!sManager)
        if (auto* found = engine().findByType<SoundManager>())
            sManager = found->object().getRef<SoundManager>();
    return sManager.get();
}

GameObject* GameManager::takeTappedButton(Ref<GameObject>& into) {
    GameObject* tapped = UISystem::selected(engine());
    into = tapped ? tapped->ref() : Ref<GameObject>();
    return LevelUi::usable(tapped) ? tapped : nullptr;
}

bool GameManager::onlineOrToast() {
    if (Reachability::of(engine()).online()) return true;
    AlertOf("Not Internet Connection!");
    return false;
}

void GameManager::askForVideo(const char* reward) {
    if (auto* sm = sound()) sm->onButtinTap();
    if (auto* ads = engine().findByType<demoads>()) ads->ShowAd(reward);
}

// --- Life across scenes -------------------------------------------------------------------

void GameManager::onCreate() {
    // The level UI lives across scenes with this object.
    ui_.bindPersistent(engine());
}

void GameManager::onEnable() {
    if (playsHere()) ResetAll();
}

void GameManager::onFirstFrame() {
    // The set-up of a level scene that was not bound when the object came to life.
    if (playsHere() && !boundToThisScene())
        ResetAll();
    else if (!inLevelScene())
        sManager = {};
}

void GameManager::onFixedStep() {
    if (!playsHere()) return;
    if (!boundToThisScene() || walk_.referencesGone()) ResetAll();
    walk_.fixedStep();
}

void GameManager::onFrame() {
    if (!playsHere()) return;
    if (!boundToThisScene() || walk_.progressBarGone()) ResetAll();
    walk_.frameStep();
    if (GameObject* clear = ui_.clearPop.get(); clear && clear->activeSelf()) gift_.meterStep();
}

void GameManager::ResetAll() {
    cancelAllCalls();
    boundScene_ = engine().sceneSerial();
    IsWalking = false;
    xOffset = 2.75f;
    sAnim = {};
    FinishLine = {};
    LevelFill = {};
    GiftFill = {};
    TimerText = {};
    multiplier = {};
    totalPhases = 0;
    targetFillAmount = 0;
    ClearOnce = false;
    CanCloseGift = true;
    CanChoose = false;
    fInt = 5;
    rMultiply = 0;
    TotalCoins = 0;
    CanTap = true;
    sManager = {};
    ui_.bindLevel(engine());
    if (GameObject* overlay = ui_.failOverlay.get()) overlay->setActive(false);
    // The buttons tapped in the last level are live again.
    for (Ref<GameObject>* button : {&oBox, &AdBtn, &gMult, &nxtBtn}) {
        GameObject* b = button->get();
        if (!b) continue;
        LevelUi::restore(b);
        if (button != &nxtBtn) LevelUi::setAnimatorEnabled(b, true);
    }
    levelSetUp();
    PlaySheepClip();
    if (auto* sm = sound()) sm->ChangeBgLoop();
}

void GameManager::levelSetUp() {
    sManager = {};
    sound();
    if (!inLevelScene()) return;
    Camera* mainCamera = Camera::main(engine());
    for (const Ref<GameObject>* c : {&ui_.levelCanvas, &ui_.giftCanvas})
        if (GameObject* obj = c->get())
            if (auto* canvas = obj->get<Canvas>()) canvas->setCamera(mainCamera);
    for (const Ref<GameObject>* pop : {&ui_.clearPop, &ui_.failPop, &ui_.askPop, &ui_.giftPop})
        if (GameObject* p = pop->get()) p->setActive(false);
    walk_.setUp();
    navigation_.showLevelNumbers();
}

// --- Level play core ----------------------------------------------------------------------

void GameManager::StartWalkHere() {
    walk_.StartWalkHere();
}
void GameManager::BehaveSheepTo(std::int32_t track, const std::string& name) {
    walk_.BehaveSheepTo(track, name);
}
void GameManager::PlaySheepClip() {
    walk_.PlaySheepClip();
}

// --- Decision stops -----------------------------------------------------------------------

void GameManager::GiveGreenFlag(Ref<GameObject> ObjToDisable) {
    stops_.GiveGreenFlag(std::move(ObjToDisable));
}
void GameManager::GiveRedFlag() {
    stops_.GiveRedFlag();
}
void GameManager::CanChooseMrthod() {
    stops_.CanChooseMrthod();
}
void GameManager::ChooseWait() {
    stops_.ChooseWait();
}
void GameManager::WalkAgain() {
    stops_.WalkAgain();
}
void GameManager::AskWait() {
    stops_.AskWait();
}
void GameManager::CountDown() {
    stops_.CountDown();
}
void GameManager::OnNoNeed() {
    stops_.OnNoNeed();
}
void GameManager::LevelFail() {
    stops_.LevelFail();
}
void GameManager::OnAdContinueBtn() {
    stops_.OnAdContinueBtn();
}
void GameManager::AfterRewardAdOfContinue() {
    stops_.AfterRewardAdOfContinue();
}

// --- Level clear and rewards --------------------------------------------------------------

void GameManager::OnLevelClear() {
    clear_.OnLevelClear();
}
void GameManager::ClearWait() {
    clear_.ClearWait();
}
void GameManager::GetMultipliedReward() {
    clear_.GetMultipliedReward();
}
void GameManager::AfterRewardAdOfDoubleCoin() {
    clear_.AfterRewardAdOfDoubleCoin();
}
void GameManager::OnVideoStart() {
    clear_.OnVideoStart();
}
void GameManager::SpawnCoins(std::int32_t cInt) {
    clear_.SpawnCoins(cInt);
}
void GameManager::EnableNoneedWait() {
    gift_.EnableNoneedWait();
}
void GameManager::OpenBox() {
    gift_.OpenBox();
}
void GameManager::AfterRewardOfOpenBox() {
    gift_.AfterRewardOfOpenBox();
}
void GameManager::EnableGift() {
    gift_.EnableGift();
}
void GameManager::GiftDisableWait() {
    gift_.GiftDisableWait();
}
void GameManager::NoNeedGift() {
    gift_.NoNeedGift();
}

// --- Level order and navigation -----------------------------------------------------------

void GameManager::NextLevel() {
    navigation_.NextLevel();
}
void GameManager::NextWait() {
    navigation_.NextWait();
}
void GameManager::InterstitialOnNext() {
    navigation_.InterstitialOnNext();
}
void GameManager::AfterInter() {
    navigation_.AfterInter();
}
void GameManager::NextByReward() {
    navigation_.NextByReward();
}
void GameManager::SceneInt() {
    navigation_.SceneInt();
}
void GameManager::OnRetry() {
    navigation_.OnRetry();
}
void GameManager::InterstitialOnRetry() {
    navigation_.InterstitialOnRetry();
}
void GameManager::AfterRetryVideo() {
    navigation_.AfterRetryVideo();
}
void GameManager::OnHome() {
    navigation_.OnHome();
}
void GameManager::InterstitialOnHome() {
    navigation_.InterstitialOnHome();
}
void GameManager::HomeWait() {
    navigation_.HomeWait();
}
void GameManager::AlertOf(const std::string& Caption) {
    navigation_.AlertOf(Caption);
}

} // namespace woolly
