/*
 * Decides what the shared panel offers for one shop item and carries out the purchase or selection
 * behind its button. CheckForAvailibility reads ownership, coins and the video count from the
 * preference store, then has showOnly reveal one panel child and wire its button to BuyFromCoin,
 * BuyFromAd or SelectIt on this item. Ownership is read from the store at each check and not
 * cached. StoreScroll runs the check when an item becomes the middle one, so a wired button acts
 * for the item that set it up last.
 */
#include "game/shop/SelfController.h"

#include "game/home/HomeController.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/ads/Reachability.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace woolly {

// An item named "3" gives "Sheep3": the key its ownership is stored under, and also the value
// CurrentSheep holds while it is selected.
std::string SelfController::sheepKey() const {
    return PrefKeys::sheepOfItem(object().name());
}

bool SelfController::owned() const {
    return object().engine().prefs().readString(sheepKey()) == PrefKeys::Owned;
}

void SelfController::tap() {
    if (SoundManager* sm = sManager.get()) sm->onButtinTap();
}

void SelfController::onEnable() {
    if (!Customise)
        if (GameObject* panel = engine().findByName("Customise")) Customise = panel->ref();
    if (owned())
        if (GameObject* mark = object().child(0)) mark->setActive(false);
}

void SelfController::onFirstFrame() {
    if (auto* sm = engine().findByType<SoundManager>()) sManager = sm->object().getRef<SoundManager>();
}

// Returns the child it showed, or null when the panel is gone or has no child of that name; in the
// second case all its children end up hidden. Without `wire` the button keeps the listeners it
// had.
GameObject* SelfController::showOnly(const std::string& name, void (SelfController::*wire)()) {
    GameObject* panel = Customise.get();
    if (!panel) return nullptr;
    GameObject* shown = nullptr;
    for (std::size_t i = 0; i < panel->childCount(); ++i) {
        GameObject* child = panel->childAt(i);
        const bool mine = child->name() == name;
        child->setActive(mine);
        if (!mine) continue;
        shown = child;
        if (wire)
            if (auto* button = child->get<Button>()) {
                // The items share these buttons, so the previous item's listener has to go first;
                // otherwise one tap would also buy or select that item.
                button->removeAllListeners();
                // The listener keeps a reference that is checked at the tap, because the button
                // can outlive the item.
                button->addListener([self = object().getRef<SelfController>(), wire] {
                    if (SelfController* s = self.get()) (s->*wire)();
                });
            }
    }
    return shown;
}

void SelfController::ownedPanel() {
    if (engine().prefs().readString(PrefKeys::CurrentSheep) == sheepKey())
        showOnly("Selected");
    else
        showOnly("Select", &SelfController::SelectIt);
}

void SelfController::CheckForAvailibility() {
    PreferenceStore& prefs = engine().prefs();
    if (owned())
        if (GameObject* mark = object().child(0)) mark->setActive(false);
    // The first flag that is set wins, in the order ad, coin, gift; with none set the panel stays
    // as it was.
    if (IsAdBased) {
        if (owned()) {
            ownedPanel();
            return;
        }
        const std::string counter = PrefKeys::rewardAdCount(object().name());
        const int count = prefs.readInt(counter);
        // With SelfAdValue 5 and 3 videos counted, the button shows 3 and 5. At 5 this branch is
        // skipped and the sheep is unlocked below, without a further tap.
        if (count < SelfAdValue) {
            if (GameObject* button = showOnly("AdBuyButton", &SelfController::BuyFromAd))
                if (GameObject* label = button->child(1))
                    if (auto* t = label->get<Text>())
                        t->setTextKey("shop.video_progress",
                                      {std::to_string(count), std::to_string(SelfAdValue)});
            return;
        }
        {
            // The sheep and the videos it took: saved together.
            PreferenceStore::Transaction unit(prefs);
            prefs.writeString(sheepKey(), PrefKeys::Owned);
            // Only the price is taken off: 6 videos at a price of 5 leave 1. The check above keeps
            // the result from going below zero.
            prefs.writeInt(counter, satSub(count, SelfAdValue));
        }
        if (GameObject* mark = object().childAt(0)) mark->setActive(false);
        showOnly("Select", &SelfController::SelectIt);
    } else if (IsCoinBased) {
        if (owned()) {
            ownedPanel();
            return;
        }
        if (GameObject* button = showOnly("CoinBuyButton", &SelfController::BuyFromCoin)) {
            if (GameObject* label = button->child(1))
                if (auto* t = label->get<Text>()) t->setText(std::to_string(SelfCoinValue));
            // A price the player cannot pay yet shows on the button's grey skin; the button still
            // answers a tap (with the toast), so only the look changes.
            if (GameObject* skin = button->findChild("Unaffordable"))
                skin->setActive(prefs.readInt(PrefKeys::Coins) < SelfCoinValue);
        }
    } else if (IsGiftBased) {
        if (owned())
            ownedPanel();
        else
            showOnly("GiftGotText");
    }
}

void SelfController::BuyFromCoin() {
    PreferenceStore& prefs = engine().prefs();
    const int coins = prefs.readInt(PrefKeys::Coins);
    // The balance is read at the tap, not taken from when the panel was set up. Having exactly the
    // price is enough: 100 coins at 100 leave 0.
    if (coins < SelfCoinValue) {
        AlertOf(engine().texts().text("toast.not_enough_coins"));
        return;
    }
    {
        // The sheep and its price: saved together, so a sheep is never owned unpaid.
        PreferenceStore::Transaction unit(prefs);
        prefs.writeString(sheepKey(), PrefKeys::Owned);
        prefs.writeInt(PrefKeys::Coins, satSub(coins, SelfCoinValue));
    }
    if (GameObject* bg = engine().findByName("BgCoinText"))
        if (auto* t = bg->get<Text>()) t->setText(std::to_string(prefs.readInt(PrefKeys::Coins)));
    if (GameObject* mark = object().childAt(0)) mark->setActive(false);
    showOnly("Select", &SelfController::SelectIt);
    tap();
}

// Only starts the video and changes no count itself; the unlock happens in a later
// CheckForAvailibility that finds enough videos stored.
void SelfController::BuyFromAd() {
    if (!Reachability::of(engine()).online()) {
        AlertOf(engine().texts().text("toast.no_internet_shop"));
        return;
    }
    if (auto* home = engine().findByType<HomeController>()) home->StartRewardAdForBuySheep(object().ref());
    tap();
}

void SelfController::SelectIt() {
    tap();
    // Written before the check, so that ownedPanel finds the keys equal and replaces "Select" with
    // "Selected".
    engine().prefs().writeString(PrefKeys::CurrentSheep, sheepKey());
    CheckForAvailibility();
}

void SelfController::AlertOf(const std::string& Caption) {
    if (SoundManager* sm = sManager.get())
        sm->onError();
    else if (auto* found = engine().findByType<SoundManager>())
        found->onError();
    // Starts at the parent and climbs up to two more levels, so the toast hangs from the item's
    // third ancestor and not from the scrolling item itself.
    GameObject* holder = object().parent();
    for (int i = 0; i < 2 && holder; ++i)
        holder = holder->parent();
    GameObject* toast = engine().instantiate("ToastText", holder);
    if (!toast) return;
    if (GameObject* label = toast->child(0))
        if (auto* t = label->get<Text>()) t->setText(Caption);
    engine().trace().write("toast", {{"text", Caption}});
    engine().destroy(toast, 2);
}

} // namespace woolly
