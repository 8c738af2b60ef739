#include "game/play/GiftBox.h"

#include "game/play/GameManager.h"
#include "game/play/LevelClear.h"
#include "game/play/LevelUi.h"
#include "game/play/SheepWalk.h"
#include "game/sound/Haptics.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace woolly {

namespace {
// The gift sheep in the order they are handed out.
constexpr const char* kGiftSheep[] = {"Sheep9", "Sheep2", "Sheep7"};
} // namespace

void GiftBox::bind(ComponentRegistry& registry) {
    registry.add<GiftBox>("GiftBox")
        .op("EnableNoneedWait", &GiftBox::EnableNoneedWait)
        .op("OpenBox", &GiftBox::OpenBox)
        .op("AfterRewardOfOpenBox", &GiftBox::AfterRewardOfOpenBox)
        .op("EnableGift", &GiftBox::EnableGift)
        .op("GiftDisableWait", &GiftBox::GiftDisableWait)
        .op("NoNeedGift", &GiftBox::NoNeedGift);
}

void GiftBox::onFrame() {
    // After the walk's own step, which has bound a level scene that plays here.
    const SheepWalk* walk = part<SheepWalk>();
    if (!walk || !walk->playsHere()) return;
    if (GameObject* clear = ui().clearPop.get(); clear && clear->activeSelf()) meterStep();
}

void GiftBox::meterStep() {
    GameManager& state = gm();
    PreferenceStore& prefs = engine().prefs();
    const LevelUi& ui = this->ui();
    if (!state.GiftFill) {
        // The first step on the pop-up: the meter starts where it was and aims a quarter up.
        if (!ui.giftMeter) return;
        state.GiftFill = ui.giftMeter;
        LevelUi::setFill(state.GiftFill.get(), prefs.readFloat(PrefKeys::GiftFill));
        // A full meter whose gift was left unanswered stays a quarter past full.
        state.targetFillAmount = std::min(prefs.readFloat(PrefKeys::GiftFill), 1.0f) + 0.25f;
        prefs.writeFloat(PrefKeys::GiftFill, state.targetFillAmount);
        return;
    }
    Image* meter = state.GiftFill.get();
    LevelUi::setFill(meter, moveTowards(meter->fillAmount(), state.targetFillAmount,
                                        1.5f * engine().clock().frameDelta()));
    LevelUi::setFill(ui.giftMeterTwin.get(), meter->fillAmount());
    if (meter->fillAmount() == 1.0f)
        if (GameObject* gift = ui.giftPop.get(); gift && !gift->activeSelf()) openGiftPop();
}

bool GiftBox::opensFirst() const {
    const GameManager& state = gm();
    const LevelUi& ui = this->ui();
    GameObject* clear = ui.clearPop.get();
    if (!clear || !clear->activeSelf() || !ui.giftMeter || !ui.giftPop) return false;
    // Before the meter's first step its aim is a quarter above the stored value.
    const float aim =
        state.GiftFill ? state.targetFillAmount : engine().prefs().readFloat(PrefKeys::GiftFill) + 0.25f;
    return aim >= 1.0f;
}

void GiftBox::openGiftPop() {
    const LevelUi& ui = this->ui();
    later<&GiftBox::EnableNoneedWait>(2);
    if (auto* sm = sound()) sm->OnOpenGift();
    if (GameObject* clear = ui.clearPop.get()) clear->setActive(false);
    ui.giftPop->setActive(true);
    LevelUi::setText(ui.giftCoinText.get(), std::to_string(engine().prefs().readInt(PrefKeys::Coins)));
    showHint("gift.hint", {});
    GameObject* box = ui.boxParent.get();
    if (!box) return;
    for (std::size_t i = 0; i < 3; ++i)
        if (GameObject* s = ui.revealed[i].get()) s->setActive(false);
    if (auto* animator = box->get<Animator>()) {
        // Swapping the controller away and back restarts the box animation.
        GameManager& state = gm();
        if (!state.bCtrl) state.bCtrl = animator->controller();
        animator->setController(nullptr);
        animator->setController(state.bCtrl);
    }
}

void GiftBox::EnableNoneedWait() {
    // Only while the gift pop-up is still open.
    if (GameObject* noNeed = ui().giftNoNeedBtn.get(); noNeed && noNeed->activeInHierarchy())
        LevelUi::setAnimatorEnabled(noNeed, true);
}

void GiftBox::OpenBox() {
    // The toast shows whether or not the box may still be opened.
    if (!takeTappedButton(gm().oBox) || !onlineOrToast() || !gm().CanCloseGift) return;
    askForVideo("OpenVideo");
}

void GiftBox::AfterRewardOfOpenBox() {
    GameManager& state = gm();
    const LevelUi& ui = this->ui();
    state.CanCloseGift = false;
    LevelUi::spend(state.oBox.get());
    LevelUi::setAnimatorEnabled(state.oBox.get(), false);
    engine().prefs().writeFloat(PrefKeys::GiftFill, 0);
    if (GameObject* box = ui.boxParent.get())
        if (auto* animator = box->get<Animator>()) animator->setTrigger("OpenBox");
    if (GameObject* burst = ui.lightBurst.get()) burst->setActive(true);
    later<&GiftBox::EnableGift>(1);
    if (auto* sm = sound()) sm->onOpenIt();
    Haptics::giftOpened(engine());
}

void GiftBox::saveGiftSheep(int given) {
    PreferenceStore& prefs = engine().prefs();
    const std::string key = kGiftSheep[given - 1];
    // The count, the sheep it hands out and the sheep that walks: saved together, so a gift
    // sheep is never counted and not owned.
    PreferenceStore::Transaction unit(prefs);
    prefs.writeInt(PrefKeys::SheepGift, given);
    prefs.writeString(key, PrefKeys::Owned);
    prefs.writeString(PrefKeys::CurrentSheep, key);
}

void GiftBox::EnableGift() {
    Engine& engine = this->engine();
    const LevelUi& ui = this->ui();
    GameObject* coins = ui.coinReveal.get();
    GameObject* sheep = ui.sheepReveal.get();
    const int r = engine.random().range(0, 2);
    if (r == 0 && ui.boxParent) {
        if (coins) coins->setActive(false);
        if (GameObject* always = ui.revealed[3].get()) always->setActive(true);
        const int given = engine.prefs().readInt(PrefKeys::SheepGift);
        if (given <= 2) {
            const int now = given + 1;
            if (sheep) {
                sheep->setActive(true);
                if (GameObject* s = ui.revealed[static_cast<std::size_t>(now - 1)].get()) s->setActive(true);
            }
            saveGiftSheep(now);
            // The sheep won, by its name, under its picture's 4.5 s.
            showHint("gift.won_sheep", {engine.texts().text(std::string("sheep.") + kGiftSheep[now - 1])});
            later<&GiftBox::GiftDisableWait>(4.5);
            return;
        }
    }
    // Coins: every gift sheep has been given already, or the draw says coins.
    if (ui.boxParent) {
        if (sheep) sheep->setActive(false);
        if (coins) coins->setActive(true);
    }
    GameObject* achieve = ui.giftAchieveCoinText.get();
    LevelUi::setText(achieve, "500");
    if (auto* clear = part<LevelClear>()) clear->SpawnCoins(2);
    gm().TotalCoins = LevelUi::shownNumber(achieve);
    showHint("gift.won_coins", {std::to_string(gm().TotalCoins)});
}

void GiftBox::showHint(const char* key, std::vector<std::string> args) {
    if (GameObject* hint = ui().giftHint.get())
        if (auto* text = hint->get<Text>()) text->setTextKey(key, std::move(args));
}

void GiftBox::emptyMeter() {
    GameManager& state = gm();
    state.targetFillAmount = 0;
    if (Image* meter = state.GiftFill.get()) {
        LevelUi::setFill(meter, 0);
        LevelUi::setFill(ui().giftMeterTwin.get(), 0);
    }
}

void GiftBox::backToClearPop() {
    const LevelUi& ui = this->ui();
    if (GameObject* clear = ui.clearPop.get()) clear->setActive(true);
    if (GameObject* gift = ui.giftPop.get()) gift->setActive(false);
    if (auto* clear = part<LevelClear>()) clear->offerDoubleReward();
}

void GiftBox::GiftDisableWait() {
    const LevelUi& ui = this->ui();
    if (ui.boxParent) {
        for (const Ref<GameObject>& s : ui.revealed)
            if (GameObject* o = s.get()) o->setActive(false);
        if (GameObject* sheep = ui.sheepReveal.get()) sheep->setActive(false);
        if (GameObject* coins = ui.coinReveal.get()) coins->setActive(false);
    }
    emptyMeter();
    if (GameObject* confetti = engine().tryFindByName("FinalConfetti"))
        if (auto* ps = confetti->get<ParticleSystem>()) ps->stop();
    backToClearPop();
}

void GiftBox::NoNeedGift() {
    if (!gm().CanCloseGift) return;
    if (auto* sm = sound()) sm->onButtinTap();
    emptyMeter();
    engine().prefs().writeFloat(PrefKeys::GiftFill, 0);
    backToClearPop();
}

} // namespace woolly
