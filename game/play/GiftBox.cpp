#include "game/play/GiftBox.h"

#include "game/play/GameManager.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace woolly {

namespace {
// The gift sheep in the order they are handed out.
constexpr const char* kGiftSheep[] = {"Sheep9", "Sheep2", "Sheep7"};
} // namespace

void GiftBox::meterStep() {
    PreferenceStore& prefs = gm_.engine().prefs();
    const LevelUi& ui = gm_.ui();
    if (!gm_.GiftFill) {
        // The first step on the pop-up: the meter starts where it was and aims a quarter up.
        if (!ui.giftMeter) return;
        gm_.GiftFill = ui.giftMeter;
        LevelUi::setFill(gm_.GiftFill.get(), prefs.readFloat(PrefKeys::GiftFill));
        // A full meter whose gift was left unanswered stays a quarter past full.
        gm_.targetFillAmount = std::min(prefs.readFloat(PrefKeys::GiftFill), 1.0f) + 0.25f;
        prefs.writeFloat(PrefKeys::GiftFill, gm_.targetFillAmount);
        return;
    }
    Image* meter = gm_.GiftFill.get();
    LevelUi::setFill(meter, moveTowards(meter->fillAmount(), gm_.targetFillAmount,
                                        1.5f * gm_.engine().clock().frameDelta()));
    LevelUi::setFill(ui.giftMeterTwin.get(), meter->fillAmount());
    if (meter->fillAmount() == 1.0f)
        if (GameObject* gift = ui.giftPop.get(); gift && !gift->activeSelf()) openGiftPop();
}

bool GiftBox::opensFirst() const {
    const LevelUi& ui = gm_.ui();
    GameObject* clear = ui.clearPop.get();
    if (!clear || !clear->activeSelf() || !ui.giftMeter || !ui.giftPop) return false;
    // Before the meter's first step its aim is a quarter above the stored value.
    const float aim =
        gm_.GiftFill ? gm_.targetFillAmount : gm_.engine().prefs().readFloat(PrefKeys::GiftFill) + 0.25f;
    return aim >= 1.0f;
}

void GiftBox::openGiftPop() {
    const LevelUi& ui = gm_.ui();
    gm_.callLater("EnableNoneedWait", 2);
    if (auto* sm = gm_.sound()) sm->OnOpenGift();
    if (GameObject* clear = ui.clearPop.get()) clear->setActive(false);
    ui.giftPop->setActive(true);
    LevelUi::setText(ui.giftCoinText.get(), std::to_string(gm_.engine().prefs().readInt(PrefKeys::Coins)));
    GameObject* box = ui.boxParent.get();
    if (!box) return;
    for (std::size_t i = 0; i < 3; ++i)
        if (GameObject* s = ui.revealed[i].get()) s->setActive(false);
    if (auto* animator = box->get<Animator>()) {
        // Swapping the controller away and back restarts the box animation.
        if (!gm_.bCtrl) gm_.bCtrl = animator->controller();
        animator->setController(nullptr);
        animator->setController(gm_.bCtrl);
    }
}

void GiftBox::EnableNoneedWait() {
    // Only while the gift pop-up is still open.
    if (GameObject* noNeed = gm_.ui().giftNoNeedBtn.get(); noNeed && noNeed->activeInHierarchy())
        LevelUi::setAnimatorEnabled(noNeed, true);
}

void GiftBox::OpenBox() {
    // The toast shows whether or not the box may still be opened.
    if (!gm_.takeTappedButton(gm_.oBox) || !gm_.onlineOrToast() || !gm_.CanCloseGift) return;
    gm_.askForVideo("OpenVideo");
}

void GiftBox::AfterRewardOfOpenBox() {
    const LevelUi& ui = gm_.ui();
    gm_.CanCloseGift = false;
    LevelUi::spend(gm_.oBox.get());
    LevelUi::setAnimatorEnabled(gm_.oBox.get(), false);
    gm_.engine().prefs().writeFloat(PrefKeys::GiftFill, 0);
    if (GameObject* box = ui.boxParent.get())
        if (auto* animator = box->get<Animator>()) animator->setTrigger("OpenBox");
    if (GameObject* burst = ui.lightBurst.get()) burst->setActive(true);
    gm_.callLater("EnableGift", 1);
    if (auto* sm = gm_.sound()) sm->onOpenIt();
}

void GiftBox::saveGiftSheep(int given) {
    PreferenceStore& prefs = gm_.engine().prefs();
    const std::string key = kGiftSheep[given - 1];
    // The count, the sheep it hands out and the sheep that walks: saved together, so a gift
    // sheep is never counted and not owned.
    PreferenceStore::Transaction unit(prefs);
    prefs.writeInt(PrefKeys::SheepGift, given);
    prefs.writeString(key, PrefKeys::Owned);
    prefs.writeString(PrefKeys::CurrentSheep, key);
}

void GiftBox::EnableGift() {
    Engine& engine = gm_.engine();
    const LevelUi& ui = gm_.ui();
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
            gm_.callLater("GiftDisableWait", 4.5);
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
    gm_.SpawnCoins(2);
    gm_.TotalCoins = LevelUi::shownNumber(achieve);
}

void GiftBox::emptyMeter() {
    gm_.targetFillAmount = 0;
    if (Image* meter = gm_.GiftFill.get()) {
        LevelUi::setFill(meter, 0);
        LevelUi::setFill(gm_.ui().giftMeterTwin.get(), 0);
    }
}

void GiftBox::backToClearPop() {
    const LevelUi& ui = gm_.ui();
    if (GameObject* clear = ui.clearPop.get()) clear->setActive(true);
    if (GameObject* gift = ui.giftPop.get()) gift->setActive(false);
    gm_.offerDoubleReward();
}

void GiftBox::GiftDisableWait() {
    const LevelUi& ui = gm_.ui();
    if (ui.boxParent) {
        for (const Ref<GameObject>& s : ui.revealed)
            if (GameObject* o = s.get()) o->setActive(false);
        if (GameObject* sheep = ui.sheepReveal.get()) sheep->setActive(false);
        if (GameObject* coins = ui.coinReveal.get()) coins->setActive(false);
    }
    emptyMeter();
    if (GameObject* confetti = gm_.engine().tryFindByName("FinalConfetti"))
        if (auto* ps = confetti->get<ParticleSystem>()) ps->stop();
    backToClearPop();
}

void GiftBox::NoNeedGift() {
    if (!gm_.CanCloseGift) return;
    if (auto* sm = gm_.sound()) sm->onButtinTap();
    emptyMeter();
    gm_.engine().prefs().writeFloat(PrefKeys::GiftFill, 0);
    backToClearPop();
}

} // namespace woolly
