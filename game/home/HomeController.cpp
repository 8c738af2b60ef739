/*
 * Runs the home scene by switching whole canvases on and off and taking progress and settings from
 * the preference store. The first frame starts the intro, and until it has had its time the play,
 * level, settings and store buttons ignore taps. Each frame then handles the back key and rewrites
 * the counters and the badge, so a changed value shows without any notification. Unlocking by
 * video takes two calls, with the chosen item kept in between.
 */
#include "game/home/HomeController.h"

#include "game/ads/demoads.h"
#include "game/play/LevelOrder.h"
#include "game/shop/SelfController.h"
#include "game/sound/SoundManager.h"
#include "game/state/FirstRunDefaults.h"
#include "game/state/PrefKeys.h"
#include "game/state/Switches.h"
#include "platform/PreferenceStore.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/data/GameConfig.h"
#include "platform/data/LevelCatalogue.h"
#include "platform/input/Application.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace woolly {

bool HomeController::AnimBool = false;
bool HomeController::IsComeFromLevelSelection = false;

// The statics outlive a controller, so they need an explicit reset before the intro can play
// again.
void HomeController::resetClassState() {
    AnimBool = false;
    IsComeFromLevelSelection = false;
}

void HomeController::onCreate() {
    engine().clock().setTargetFrameRate(60);
    engine().clock().setKeepScreenAwake(true);
    SetDefaults();
}

void HomeController::SetDefaults() {
    FirstRunDefaults::apply(engine().prefs());
}

// AnimBool must be read before AnimCheck, which sets it. While it is still false, the buttons
// guarded by CanTakeAction wait 1.5 s; on a later visit they answer at once.
void HomeController::onFirstFrame() {
    if (auto* sm = engine().findByType<SoundManager>()) sManager = sm->object().getRef<SoundManager>();
    if (AnimBool)
        CanTakeAction = true;
    else
        later<&HomeController::CanTakeActionHere>(1.5);
    AnimCheck();
}

void HomeController::CanTakeActionHere() {
    CanTakeAction = true;
}

// Works in two phases through AnimBool: the first call enables both animators and sets the flag,
// later calls disable them. The handlers that return to the home canvas call it to keep the intro
// from playing again.
void HomeController::AnimCheck() {
    for (const char* name : {"Environment", "Title"}) {
        GameObject* obj = engine().findByName(name);
        if (!obj) continue;
        if (auto* animator = obj->get<Animator>()) animator->setEnabled(!AnimBool);
    }
    AnimBool = true;
}

bool HomeController::shown(const Ref<GameObject>& canvas) const {
    GameObject* c = canvas.get();
    return c && c->activeSelf();
}

void HomeController::show(Ref<GameObject>& canvas, bool on) {
    if (GameObject* c = canvas.get()) c->setActive(on);
}

void HomeController::tap() {
    if (SoundManager* sm = sManager.get()) sm->onButtinTap();
}

void HomeController::onFrame() {
    if (Input::of(engine()).backReleased()) {
        const bool home = shown(HomeCanvas), store = shown(StoreCanvas), level = shown(LevelCanvas),
                   setting = shown(SettingCanvas);
        // The key acts only when exactly one canvas is up: home alone quits, another one alone
        // gives way to home. At a count of 0 or 2 nothing happens.
        const int count = home + store + level + setting;
        if (count == 1 && home) {
            engine().log("Quit Game!");
            Application::quitOn(engine());
        } else if (count == 1 && (store || level || setting)) {
            show(store ? StoreCanvas : level ? LevelCanvas : SettingCanvas, false);
            show(HomeCanvas, true);
            AnimCheck();
        }
    }
    PreferenceStore& prefs = engine().prefs();
    if (Text* coins = CoinText.get()) coins->setText(std::to_string(prefs.readInt(PrefKeys::Coins)));
    if (Text* sheep = ClearedSheepText.get()) {
        sheep->setTextKey("home.sheep_count", {std::to_string(totalClearedSheeps()), "10"});
    } else if (GameObject* found = engine().tryFindByName("ClearedSheepText")) {
        ClearedSheepText = found->getRef<Text>();
    }
    if (!StoreBtnAlert) {
        // The badge is the button's first child. Once found it is kept, and it follows
        // CanShowAlert from the next frame on.
        if (GameObject* store = engine().findByName("StoreBtn"))
            if (GameObject* badge = store->child(0)) StoreBtnAlert = badge->ref();
    } else {
        StoreBtnAlert->setActive(CanShowAlert());
    }
}

std::int32_t HomeController::totalClearedSheeps() {
    std::int32_t n = 0;
    // Each comparison adds 1 or 0. Keys 0 to 9 make ten, which matches the fixed "10" given to the
    // label.
    for (int i = 0; i <= 9; ++i)
        n += engine().prefs().readString(PrefKeys::sheep(i)) == PrefKeys::Owned;
    return n;
}

// Sheep 8 is looked at only once sheep 6 is owned. With 6 missing, 4999 coins give false and 5000
// true; with only 8 missing, the badge needs 10000.
bool HomeController::CanShowAlert() {
    PreferenceStore& prefs = engine().prefs();
    const int coins = prefs.readInt(PrefKeys::Coins);
    if (prefs.readString(PrefKeys::sheep(6)) != PrefKeys::Owned) return coins > 4999;
    if (prefs.readString(PrefKeys::sheep(8)) != PrefKeys::Owned) return coins > 9999;
    return false;
}

void HomeController::CheckSetting() {
    struct Setting {
        const char* key;
        Ref<Button>* button;
        SpriteRef* on;
        SpriteRef* off;
    };
    const Setting settings[] = {{PrefKeys::SoundPref, &SoundBtn, &OnSoundSprite, &OffSoundSprite},
                                {PrefKeys::MusicPref, &MusicBtn, &OnMusicSprite, &OffMusicSprite},
                                {PrefKeys::HapticPref, &HapticBtn, &OnHapticSprite, &OffHapticSprite}};
    for (const Setting& s : settings)
        Switches::show(engine().prefs(), s.key, s.button->get(), *s.on, *s.off);
}

// The flip comes first because CheckSetting draws what the store holds.
void HomeController::toggle(const char* key) {
    Switches::flip(engine().prefs(), key);
    CheckSetting();
    tap();
}

void HomeController::OnSound() {
    toggle(PrefKeys::SoundPref);
}
void HomeController::OnMusic() {
    toggle(PrefKeys::MusicPref);
}
void HomeController::OnHaptic() {
    toggle(PrefKeys::HapticPref);
}

void HomeController::OnSetting() {
    if (!CanTakeAction) return;
    CheckSetting();
    show(HomeCanvas, false);
    show(SettingCanvas, true);
    tap();
}

void HomeController::CloseSetting() {
    tap();
    show(HomeCanvas, true);
    show(SettingCanvas, false);
    AnimCheck();
}

void HomeController::OnLevel() {
    if (!CanTakeAction) return;
    show(HomeCanvas, false);
    show(LevelCanvas, true);
    tap();
}

void HomeController::OnCloseLevelPop() {
    show(HomeCanvas, true);
    show(LevelCanvas, false);
    AnimCheck();
    tap();
}

void HomeController::OnStore() {
    if (!CanTakeAction) return;
    show(HomeCanvas, false);
    show(StoreCanvas, true);
    if (GameObject* bg = engine().findByName("BgCoinText"))
        if (auto* t = bg->get<Text>()) t->setText(std::to_string(engine().prefs().readInt(PrefKeys::Coins)));
    tap();
}

void HomeController::OnCloseStore() {
    show(HomeCanvas, true);
    show(StoreCanvas, false);
    AnimCheck();
    tap();
}

void HomeController::OnPrivacy() {
    tap();
    Application::openUrlOn(engine(), GameConfig::fromAssets(engine()).privacyUrl());
}

// Until IsCrossed20 is Yes, the stored Level picks the scene. After that SceneInt has to run
// first, since it puts the drawn level into FinalInt.
void HomeController::OnPlayBtn() {
    IsComeFromLevelSelection = false;
    if (!CanTakeAction) return;
    PreferenceStore& prefs = engine().prefs();
    if (prefs.readString(PrefKeys::IsCrossed20) == PrefKeys::Yes) {
        SceneInt();
        engine().loadScene(LevelCatalogue::sceneOf(FinalInt));
    } else {
        engine().loadScene(LevelCatalogue::sceneOf(prefs.readInt(PrefKeys::Level)));
    }
    tap();
}

void HomeController::SceneInt() {
    FinalInt = LevelOrder::drawLevel(LevelCatalogue::of(engine()), engine().prefs(), engine().random());
}

// The item is remembered before the ad starts, because the reward step takes no argument and finds
// it only through ObjToClear.
void HomeController::StartRewardAdForBuySheep(Ref<GameObject> obj) {
    ObjToClear = obj;
    if (demoads* ads = demoads::demo.get()) ads->ShowAd("Shop");
}

// Counts one video under a key made from the item's name, before the item checks itself. If the
// item is gone by now, nothing is counted.
void HomeController::AfterRewardAdForBuySheep() {
    GameObject* item = ObjToClear.get();
    if (!item) return;
    PreferenceStore& prefs = engine().prefs();
    // The video counted and, at the count, the sheep it unlocks: saved together.
    PreferenceStore::Transaction unit(prefs);
    const std::string key = PrefKeys::rewardAdCount(item->name());
    prefs.writeInt(key, satAdd(prefs.readInt(key), 1));
    if (auto* shop = item->get<SelfController>()) shop->CheckForAvailibility();
}

} // namespace woolly
