#include "game/play/GameManager.h"

#include "game/ads/BannerAdScript.h"
#include "game/ads/demoads.h"
#include "game/home/HomeController.h"
#include "game/play/CoinMover.h"
#include "game/play/LevelOrder.h"
#include "game/play/SheepFigure.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/ads/Reachability.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

#include <charconv>
#include <cmath>

namespace woolly {

Vec2 GameManager::lastPos{};
std::int32_t GameManager::clearedPhase = 0;
bool GameManager::isRetryVideo = false;
bool GameManager::ishowinter = false;

namespace {
constexpr const char* kHome = "_Home";
constexpr Color kSpent{1, 1, 1, 0.5f};
constexpr Color kOpaque{1, 1, 1, 1};
} // namespace

void GameManager::resetClassState() {
    lastPos = {};
    clearedPhase = 0;
    isRetryVideo = false;
    ishowinter = false;
}

// --- Helpers ------------------------------------------------------------------------------

bool GameManager::inLevelScene() const {
    // The home scene is not a level; neither is a scene without the level's sheep (the splash,
    // the art gallery): the GameManager lives through those too and does nothing there.
    const std::string& scene = engine().activeSceneName();
    return !scene.empty() && scene != kHome && engine().tryFindByName("AllSheeps") != nullptr;
}

bool GameManager::boundToThisScene() const {
    return boundScene_ == engine().sceneSerial();
}

bool GameManager::referencesGone() const {
    // Only what was bound can go: a level without a sheep or camera is bound once, not every step.
    return (boundCamera_ && !cam) || (boundSheep_ && !MainSheep);
}

SoundManager* GameManager::sound() {
    if (!sManager)
        if (auto* found = engine().findByType<SoundManager>())
            sManager = found->object().getRef<SoundManager>();
    return sManager.get();
}

bool GameManager::usable(GameObject* button) {
    if (!button) return false;
    auto* image = button->get<Image>();
    return image && image->color().a == 1.0f;
}

void GameManager::spend(GameObject* button) {
    if (!button) return;
    if (auto* image = button->get<Image>()) image->setColor(kSpent);
}

void GameManager::setAnimatorEnabled(GameObject* obj, bool enabled) {
    if (!obj) return;
    if (auto* anim = obj->get<Animator>()) anim->setEnabled(enabled);
}

void GameManager::setText(GameObject* obj, const std::string& text) {
    if (!obj) return;
    if (auto* t = obj->get<Text>()) t->setText(text);
}

int GameManager::shownNumber(GameObject* obj) {
    if (!obj) return 0;
    auto* t = obj->get<Text>();
    if (!t) return 0;
    const std::string& s = t->text();
    int value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

void GameManager::setFill(Image* image, float fill) {
    if (image) image->setFillAmount(clamp01(fill));
}

float GameManager::progressTarget() const {
    // A level without decision stops has nothing left to clear: its bar stays full.
    if (totalPhases <= 0) return 1.0f;
    return static_cast<float>(clearedPhase * 100) / static_cast<float>(totalPhases) / 100.0f;
}

// --- Life across scenes -------------------------------------------------------------------

void GameManager::onCreate() {
    GameObject* ui = engine().findByName("GameUI");
    if (!ui) return;
    GameObject* canvas0 = ui->child(0);
    GameObject* canvas1 = ui->child(1);
    if (canvas0) {
        if (auto* o = canvas0->child(1)) ClearPop = o->ref();
        if (auto* o = canvas0->child(2)) AskPop = o->ref();
        if (auto* o = canvas0->child(3)) FailPop = o->ref();
    }
    if (canvas1)
        if (auto* o = canvas1->child(0)) GiftPop = o->ref();
}

void GameManager::onEnable() {
    if (inLevelScene()) ResetAll();
}

void GameManager::onFirstFrame() {
    // The set-up of a level scene that was not bound when the object came to life.
    if (inLevelScene() && !boundToThisScene())
        ResetAll();
    else if (!inLevelScene())
        sManager = {};
}

void GameManager::onFixedStep() {
    if (!inLevelScene()) return;
    if (!boundToThisScene() || referencesGone()) ResetAll();
    GameObject* sheep = MainSheep.get();
    GameObject* camera = cam.get();
    if (!sheep || !camera) return;
    if (IsWalking) sheep->translateLocal({0.08f, 0, 0});
    const Vec3 cp = camera->position();
    const float t = clamp01(engine().clock().fixedDelta() * 1.5f);
    const float x = cp.x + (sheep->position().x + xOffset - cp.x) * t;
    camera->setPosition({x, 7, -60});
    if (GameObject* finish = FinishLine.get();
        finish && sheep->position().x > finish->position().x && !ClearOnce) {
        if (auto* sm = sound()) sm->onClear();
        if (GameObject* confetti = engine().findByName("FinalConfetti"))
            if (auto* ps = confetti->get<ParticleSystem>()) ps->play();
        callLater("OnLevelClear", 1);
        xOffset = 1;
        ClearOnce = true;
    }
}

void GameManager::onFrame() {
    if (!inLevelScene()) return;
    if (!boundToThisScene() || (boundFill_ && !LevelFill)) ResetAll();
    if (Image* fill = LevelFill.get())
        fill->setFillAmount(
            moveTowards(fill->fillAmount(), progressTarget(), 0.9f * engine().clock().frameDelta()));
    if (GameObject* clear = ClearPop.get(); clear && clear->activeSelf()) giftMeterStep();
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
    if (GameObject* failUi = engine().findByName("FailUi"))
        if (GameObject* overlay = failUi->child(0)) overlay->setActive(false);
    for (Ref<GameObject>* button : {&oBox, &AdBtn, &gMult, &nxtBtn}) {
        GameObject* b = button->get();
        if (!b) continue;
        if (auto* image = b->get<Image>()) image->setColor(kOpaque);
        if (button != &nxtBtn) setAnimatorEnabled(b, true);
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
    if (GameObject* ui = engine().findByName("GameUI"))
        for (std::size_t i = 0; i < 2; ++i)
            if (GameObject* c = ui->child(i))
                if (auto* canvas = c->get<Canvas>()) canvas->setCamera(mainCamera);
    for (Ref<GameObject>* pop : {&ClearPop, &FailPop, &AskPop, &GiftPop})
        if (GameObject* p = pop->get()) p->setActive(false);
    if (GameObject* level = engine().findByTag("Level"))
        totalPhases = static_cast<std::int32_t>(level->childCount());
    if (GameObject* fillObj = engine().findByName("LevelFillImg")) LevelFill = fillObj->getRef<Image>();
    cam = mainCamera ? mainCamera->object().ref() : Ref<GameObject>();

    const std::string current = engine().prefs().readString(PrefKeys::CurrentSheep);
    if (GameObject* all = engine().findByName("AllSheeps")) {
        for (std::size_t i = 0; i < all->childCount(); ++i) {
            GameObject* figure = all->childAt(i);
            figure->setLocalPosition({0, 0, 0});
            const bool shown = figure->name() == current;
            figure->setActive(shown);
            if (shown)
                if (GameObject* look = figure->childAt(0)) look->setActive(true);
        }
    }
    GameObject* sheep = engine().findByTag("Player");
    MainSheep = sheep ? sheep->ref() : Ref<GameObject>();
    if (GameObject* finish = engine().findByName("FinishLine")) FinishLine = finish->ref();
    IsWalking = false;
    sAnim = sheep ? sheep->getRef<SkeletalAnimation>() : Ref<SkeletalAnimation>();

    if (lastPos.sqrMagnitude() < 1e-10f) {
        if (sheep) sheep->setLocalPosition({0, 0, 0});
        BehaveSheepTo(0, "1-idle sheep");
        callLater("StartWalkHere", 1);
        clearedPhase = 0;
    } else {
        if (sheep) sheep->setPosition({lastPos.x, lastPos.y, 0});
        snapCamera();
        BehaveSheepTo(1, "2-thinking sheep");
        lastPos = {};
    }
    if (Image* fill = LevelFill.get()) fill->setFillAmount(progressTarget());
    boundCamera_ = static_cast<bool>(cam);
    boundSheep_ = static_cast<bool>(MainSheep);
    boundFill_ = static_cast<bool>(LevelFill);
    snapCamera();
    showLevelNumbers();
}

void GameManager::snapCamera() {
    GameObject* camera = cam.get();
    GameObject* sheep = MainSheep.get();
    if (camera && sheep) camera->setPosition({sheep->position().x + xOffset, 7, -60});
}

void GameManager::showLevelNumbers() {
    if (HomeController::IsComeFromLevelSelection) return;
    if (engine().prefs().readString(PrefKeys::IsCrossed20) != PrefKeys::Yes) return;
    const int display = engine().prefs().readInt(PrefKeys::DisplayLevelInt);
    if (GameObject* current = engine().findByName("CurrentLevel"))
        setText(current->child(0), std::to_string(display));
    if (GameObject* next = engine().findByName("NextLevel"))
        setText(next->child(0), std::to_string(display + 1));
}

void GameManager::StartWalkHere() {
    BehaveSheepTo(3, "4-running sheep");
    IsWalking = true;
}

void GameManager::BehaveSheepTo(std::int32_t track, const std::string& name) {
    SkeletalAnimation* anim = sAnim.get();
    GameObject* sheep = MainSheep.get();
    if (!anim || !sheep) {
        engine().warn("BehaveSheepTo(" + name + "): no sheep");
        return;
    }
    anim->clearTracks();
    anim->setAnimation(track, name, true);
    ParticleSystem* dust = nullptr;
    if (GameObject* dustObj = sheep->child(1)) dust = dustObj->get<ParticleSystem>();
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

void GameManager::PlaySheepClip() {
    if (SheepClips.empty()) {
        engine().warn("GameManager has no sheep voices to draw from");
        return;
    }
    const int i = engine().random().range(0, static_cast<int>(SheepClips.size()));
    if (auto* sm = sound()) sm->PlayClip(SheepClips[static_cast<std::size_t>(i)], 0.45f);
}

// --- Decision stops -----------------------------------------------------------------------

void GameManager::GiveGreenFlag(Ref<GameObject> ObjToDisable) {
    engine().trace().write(
        "flag", {{"color", std::string("green")},
                 {"group", ObjToDisable ? TraceValue(ObjToDisable->name()) : TraceValue(nullptr)}});
    if (GameObject* group = ObjToDisable.get()) group->setActive(false);
    callLater("WalkAgain", 0.5);
}

void GameManager::GiveRedFlag() {
    engine().trace().write("flag", {{"color", std::string("red")}, {"group", nullptr}});
    BehaveSheepTo(2, "3-angry sheep");
    if (GameObject* failUi = engine().findByName("FailUi"))
        if (GameObject* overlay = failUi->child(0)) overlay->setActive(true);
    if (auto* sm = sound()) sm->onFail();
    callLater("AskWait", 2);
}

void GameManager::CanChooseMrthod() {
    CanChoose = false;
    callLater("ChooseWait", 1.2);
}

void GameManager::ChooseWait() {
    CanChoose = true;
}

void GameManager::WalkAgain() {
    if (auto* sm = sound()) sm->PhaseClear();
    clearedPhase += 1;
    StartWalkHere();
}

void GameManager::AskWait() {
    if (clearedPhase < 1 || totalPhases < 2) {
        LevelFail();
        return;
    }
    if (GameObject* ask = AskPop.get()) ask->setActive(true);
    fInt = 5;
    if (GameObject* timer = engine().findByName("TimerText")) TimerText = timer->getRef<Text>();
    if (GameObject* cont = engine().findByName("ContinueBtn")) {
        if (GameObject* glow = cont->child(0)) glow->setActive(true);
        setAnimatorEnabled(cont, true);
    }
    callLater("CountDown", 2);
    if (Text* t = TimerText.get()) t->setText(std::to_string(fInt));
}

void GameManager::CountDown() {
    if (fInt != 0) {
        fInt -= 1;
        callLater("CountDown", 1);
        if (Text* t = TimerText.get()) t->setText(std::to_string(fInt));
    } else if (GameObject* cont = engine().tryFindByName("ContinueBtn")) {
        spend(cont);
        if (GameObject* glow = cont->childAt(0)) glow->setActive(false);
        setAnimatorEnabled(cont, false);
    }
    if (fInt == 3)
        if (GameObject* noNeed = engine().findByName("No need Btn")) setAnimatorEnabled(noNeed, true);
}

void GameManager::OnNoNeed() {
    if (auto* sm = sound()) sm->onButtinTap();
    LevelFail();
}

void GameManager::LevelFail() {
    lastPos = {};
    if (GameObject* fail = FailPop.get()) fail->setActive(true);
    if (GameObject* ask = AskPop.get()) ask->setActive(false);
    if (GameObject* coinBg = engine().findByName("CoinBg"))
        setText(coinBg->child(1), std::to_string(engine().prefs().readInt(PrefKeys::Coins)));
}

void GameManager::OnAdContinueBtn() {
    GameObject* tapped = UISystem::selected(engine());
    AdBtn = tapped ? tapped->ref() : Ref<GameObject>();
    if (!usable(tapped)) return;
    if (!Reachability::of(engine()).online()) {
        AlertOf("Not Internet Connection!");
        return;
    }
    if (auto* sm = sound()) sm->onButtinTap();
    if (auto* ads = engine().findByType<demoads>()) ads->ShowAd("Contiune");
}

void GameManager::AfterRewardAdOfContinue() {
    spend(AdBtn.get());
    setAnimatorEnabled(AdBtn.get(), false);
    reloadLevel();
}

void GameManager::reloadLevel() {
    // By build index; a scene outside the build order (a test level) by its name.
    if (engine().activeSceneIndex() >= 0)
        engine().loadScene(engine().activeSceneIndex());
    else
        engine().loadScene(engine().activeSceneName());
}

// --- Level clear and rewards --------------------------------------------------------------

void GameManager::OnLevelClear() {
    xOffset = 0;
    IsWalking = false;
    BehaveSheepTo(4, "5-jumping sheep");
    callLater("ClearWait", 3);
}

void GameManager::ClearWait() {
    PreferenceStore& prefs = engine().prefs();
    LevelOrder::recordClear(prefs, engine().activeSceneIndex());
    if (GameObject* confetti = engine().findByName("FinalConfetti")) confetti->setActive(false);
    if (GameObject* clear = ClearPop.get()) clear->setActive(true);
    if (GameObject* dbl = engine().findByName("DoubleRewardBtn")) {
        if (GameObject* c = dbl->child(1)) c->setActive(true);
        setAnimatorEnabled(dbl, true);
    }
    if (GameObject* spawned = engine().findByName("SpawnedCoinParent"))
        if (GameObject* parent = spawned->parent())
            setText(parent->child(1), std::to_string(prefs.readInt(PrefKeys::Coins)));
    if (GameObject* mult = engine().findByName("multiplier")) {
        multiplier = mult->ref();
        rMultiply = engine().random().range(0, static_cast<int>(mult->childCount()));
        for (std::size_t i = 0; i < mult->childCount(); ++i)
            mult->childAt(i)->setActive(static_cast<std::int32_t>(i) == rMultiply);
    }
    if (GameObject* achieve = engine().findByName("AchieveCoinText"))
        setText(achieve, std::to_string(prefs.readInt(PrefKeys::Level) * 100));
}

void GameManager::giftMeterStep() {
    PreferenceStore& prefs = engine().prefs();
    if (!GiftFill) {
        GameObject* outfit = engine().findByName("OutfitFill");
        if (!outfit) return;
        GameObject* meter = outfit->child(0);
        if (!meter || !meter->get<Image>()) return;
        GiftFill = meter->getRef<Image>();
        setFill(GiftFill.get(), prefs.readFloat(PrefKeys::GiftFill));
        targetFillAmount = prefs.readFloat(PrefKeys::GiftFill) + 0.25f;
        prefs.writeFloat(PrefKeys::GiftFill, targetFillAmount);
        return;
    }
    Image* meter = GiftFill.get();
    setFill(meter, moveTowards(meter->fillAmount(), targetFillAmount, 1.5f * engine().clock().frameDelta()));
    if (GameObject* parent = meter->object().parent())
        if (GameObject* twinHolder = parent->child(1))
            if (GameObject* twin = twinHolder->child(0)) setFill(twin->get<Image>(), meter->fillAmount());
    if (meter->fillAmount() == 1.0f)
        if (GameObject* gift = GiftPop.get(); gift && !gift->activeSelf()) openGiftPop();
}

void GameManager::openGiftPop() {
    callLater("EnableNoneedWait", 2);
    if (auto* sm = sound()) sm->OnOpenGift();
    if (GameObject* clear = ClearPop.get()) clear->setActive(false);
    GameObject* gift = GiftPop.get();
    gift->setActive(true);
    if (GameObject* c0 = gift->child(0))
        if (GameObject* c5 = c0->child(5))
            setText(c5->child(1), std::to_string(engine().prefs().readInt(PrefKeys::Coins)));
    GameObject* box = engine().findByName("BoxParent");
    if (!box) return;
    if (GameObject* reveal = box->child(2))
        for (std::size_t i = 0; i < 3; ++i)
            if (GameObject* s = reveal->child(i)) s->setActive(false);
    if (auto* animator = box->get<Animator>()) {
        if (!bCtrl) bCtrl = animator->controller();
        animator->setController(nullptr);
        animator->setController(bCtrl);
    }
}

void GameManager::EnableNoneedWait() {
    if (GameObject* noNeed = engine().tryFindByName("No need Btn")) setAnimatorEnabled(noNeed, true);
}

void GameManager::OpenBox() {
    GameObject* tapped = UISystem::selected(engine());
    oBox = tapped ? tapped->ref() : Ref<GameObject>();
    if (!usable(tapped)) return;
    if (!Reachability::of(engine()).online()) {
        AlertOf("Not Internet Connection!");
        return;
    }
    if (!CanCloseGift) return;
    if (auto* sm = sound()) sm->onButtinTap();
    if (auto* ads = engine().findByType<demoads>()) ads->ShowAd("OpenVideo");
}

void GameManager::AfterRewardOfOpenBox() {
    CanCloseGift = false;
    spend(oBox.get());
    setAnimatorEnabled(oBox.get(), false);
    engine().prefs().writeFloat(PrefKeys::GiftFill, 0);
    if (GameObject* box = engine().findByName("BoxParent")) {
        if (auto* animator = box->get<Animator>()) animator->setTrigger("OpenBox");
        if (GameObject* parent = box->parent())
            if (GameObject* shine = parent->child(1)) shine->setActive(true);
    }
    callLater("EnableGift", 1);
    if (auto* sm = sound()) sm->onOpenIt();
}

void GameManager::EnableGift() {
    PreferenceStore& prefs = engine().prefs();
    GameObject* box = engine().findByName("BoxParent");
    const int r = engine().random().range(0, 2);
    if (r == 0 && box) {
        if (GameObject* coins = box->child(1)) coins->setActive(false);
        GameObject* reveal = box->child(2);
        if (reveal)
            if (GameObject* always = reveal->child(3)) always->setActive(true);
        const int given = prefs.readInt(PrefKeys::SheepGift);
        if (given <= 2) {
            const int now = given + 1;
            prefs.writeInt(PrefKeys::SheepGift, now);
            static const char* const kGiftSheep[] = {"Sheep9", "Sheep2", "Sheep7"};
            const std::string key = kGiftSheep[now - 1];
            if (reveal) {
                reveal->setActive(true);
                if (GameObject* s = reveal->child(static_cast<std::size_t>(now - 1))) s->setActive(true);
            }
            prefs.writeString(key, PrefKeys::Owned);
            prefs.writeString(PrefKeys::CurrentSheep, key);
            callLater("GiftDisableWait", 4.5);
            return;
        }
    }
    if (box) {
        if (GameObject* reveal = box->child(2)) reveal->setActive(false);
        if (GameObject* coins = box->child(1)) coins->setActive(true);
    }
    GameObject* achieve = engine().findByName("AchieveCoinText");
    setText(achieve, "500");
    SpawnCoins(2);
    TotalCoins = shownNumber(achieve);
}

void GameManager::emptyGiftMeter() {
    targetFillAmount = 0;
    if (Image* meter = GiftFill.get()) {
        setFill(meter, 0);
        if (GameObject* parent = meter->object().parent())
            if (GameObject* holder = parent->childAt(1))
                if (GameObject* twin = holder->childAt(0)) setFill(twin->get<Image>(), 0);
    }
}

void GameManager::backToClearPop() {
    if (GameObject* clear = ClearPop.get()) clear->setActive(true);
    if (GameObject* gift = GiftPop.get()) gift->setActive(false);
    if (GameObject* dbl = engine().findByName("DoubleRewardBtn")) {
        if (GameObject* c = dbl->child(1)) c->setActive(true);
        setAnimatorEnabled(dbl, true);
    }
}

void GameManager::GiftDisableWait() {
    if (GameObject* box = engine().findByName("BoxParent")) {
        if (GameObject* reveal = box->child(2)) {
            for (std::size_t i = 0; i < 4; ++i)
                if (GameObject* s = reveal->child(i)) s->setActive(false);
            reveal->setActive(false);
        }
        if (GameObject* coins = box->child(1)) coins->setActive(false);
    }
    emptyGiftMeter();
    if (GameObject* confetti = engine().tryFindByName("FinalConfetti"))
        if (auto* ps = confetti->get<ParticleSystem>()) ps->stop();
    backToClearPop();
}

void GameManager::NoNeedGift() {
    if (!CanCloseGift) return;
    if (auto* sm = sound()) sm->onButtinTap();
    emptyGiftMeter();
    engine().prefs().writeFloat(PrefKeys::GiftFill, 0);
    backToClearPop();
}

void GameManager::GetMultipliedReward() {
    GameObject* tapped = UISystem::selected(engine());
    gMult = tapped ? tapped->ref() : Ref<GameObject>();
    if (!usable(tapped) || !CanTap) return;
    if (!Reachability::of(engine()).online()) {
        AlertOf("Not Internet Connection!");
        return;
    }
    if (auto* sm = sound()) sm->onButtinTap();
    if (auto* ads = engine().findByType<demoads>()) ads->ShowAd("MultipleCoin");
}

void GameManager::OnVideoStart() {
    GameObject* achieve = engine().findByName("AchieveCoinText");
    int factor = 1;
    if (GameObject* mult = multiplier.get())
        if (GameObject* chosen = mult->child(static_cast<std::size_t>(rMultiply))) {
            const std::string& n = chosen->name();
            std::from_chars(n.data(), n.data() + n.size(), factor);
        }
    TotalCoins = shownNumber(achieve) * factor;
    setText(achieve, std::to_string(TotalCoins));
    setAnimatorEnabled(gMult.get(), false);
    spend(gMult.get());
    CanTap = false;
}

void GameManager::AfterRewardAdOfDoubleCoin() {
    OnVideoStart();
    if (GameObject* dbl = engine().findByName("DoubleRewardBtn")) {
        spend(dbl);
        if (GameObject* c = dbl->child(1)) c->setActive(false);
        setAnimatorEnabled(dbl, false);
    }
    SpawnCoins(0);
}

void GameManager::SpawnCoins(std::int32_t cInt) {
    startRoutine("SpawnCoins", [this, cInt](int step) -> std::optional<double> {
        // Step 0 starts the wait before the first coin; step k makes coin k (1 to 20).
        if (step > 0) {
            const int i = step - 1;
            GameObject* coin = engine().instantiate("Coin");
            if (coin) {
                if (auto* mover = coin->get<CoinMover>()) {
                    if (GameObject* from = engine().findByName("CoinSpawnTarget"))
                        mover->target = from->ref();
                    mover->val = TotalCoins / 20;
                }
                if (GameObject* parent = engine().findByName("SpawnedCoinParent"))
                    coin->setParent(parent, false);
            }
            if (i == 19) {
                followUp(cInt);
                return std::nullopt;
            }
        }
        return 0.07;
    });
}

void GameManager::followUp(std::int32_t cInt) {
    if (cInt == 3)
        callLater("NextWait", 1.5);
    else if (cInt == 2)
        callLater("GiftDisableWait", 1.5);
    else if (cInt == 0)
        callLater("NextByReward", 1.5);
}

// --- Level order and navigation -------------------------------------------------------------

void GameManager::NextLevel() {
    GameObject* tapped = UISystem::selected(engine());
    nxtBtn = tapped ? tapped->ref() : Ref<GameObject>();
    if (!usable(tapped) || !CanTap) return;
    if (auto* sm = sound()) sm->onButtinTap();
    spend(tapped);
    TotalCoins = shownNumber(engine().findByName("AchieveCoinText"));
    SpawnCoins(3);
    CanTap = false;
}

void GameManager::NextWait() {
    InterstitialOnNext();
}

void GameManager::InterstitialOnNext() {
    PreferenceStore& prefs = engine().prefs();
    const int count = prefs.readInt(PrefKeys::ClearInter) + 1;
    prefs.writeInt(PrefKeys::ClearInter, count);
    if (count % 2 != 0 || !Reachability::of(engine()).online()) {
        AfterInter();
        return;
    }
    ishowinter = true;
    if (auto* banner = engine().findByType<BannerAdScript>()) banner->Fullads();
    if (ishowinter) AfterInter();
}

void GameManager::AfterInter() {
    ishowinter = false;
    nextSceneRule();
}

void GameManager::NextByReward() {
    nextSceneRule();
}

void GameManager::nextSceneRule() {
    lastPos = {};
    const int index = engine().activeSceneIndex();
    if (HomeController::IsComeFromLevelSelection) {
        if (index + 1 < 21) {
            engine().loadScene(index + 1);
            return;
        }
        HomeController::IsComeFromLevelSelection = false;
    } else if (engine().prefs().readString(PrefKeys::IsCrossed20) != PrefKeys::Yes) {
        engine().loadScene(index + 1);
        return;
    }
    SceneInt();
    engine().loadScene("Level" + std::to_string(FinalInt));
}

void GameManager::SceneInt() {
    FinalInt = LevelOrder::drawLevel(engine().prefs(), engine().random());
}

void GameManager::OnRetry() {
    InterstitialOnRetry();
    if (auto* sm = sound()) sm->onButtinTap();
}

void GameManager::InterstitialOnRetry() {
    if (!Reachability::of(engine()).online()) {
        AfterRetryVideo();
        return;
    }
    isRetryVideo = true;
    if (auto* banner = engine().findByType<BannerAdScript>()) banner->Fullads();
    if (isRetryVideo) AfterRetryVideo();
}

void GameManager::AfterRetryVideo() {
    isRetryVideo = false;
    lastPos = {};
    reloadLevel();
}

void GameManager::OnHome() {
    cancelAllCalls();
    if (auto* sm = sound()) sm->onButtinTap();
    callLater("HomeWait", 0.02);
    InterstitialOnHome();
    engine().loadScene(kHome);
}

void GameManager::InterstitialOnHome() {
    if (auto* banner = engine().findByType<BannerAdScript>()) banner->Fullads();
}

void GameManager::HomeWait() {
    if (GameObject* fail = FailPop.get()) fail->setActive(false);
    if (GameObject* failUi = engine().tryFindByName("FailUi"))
        if (GameObject* overlay = failUi->childAt(0)) overlay->setActive(false);
}

void GameManager::AlertOf(const std::string& Caption) {
    if (auto* sm = sound()) sm->onError();
    GameObject* toast = engine().instantiate("ToastText", engine().findByName("Frontcanvas"));
    if (!toast) return;
    setText(toast->child(0), Caption);
    engine().trace().write("toast", {{"text", Caption}});
    engine().destroy(toast, 2);
}

} // namespace woolly
