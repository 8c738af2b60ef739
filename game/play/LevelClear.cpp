/*
 * Turns a finished level into saved progress, the clear pop-up and a stream of flying coins.
 * OnLevelClear starts the jump and files ClearWait, which saves the clear, shows the pop-up and
 * writes the amount earned into its label. That label is the source of the payout: whoever starts
 * one first puts the amount into the GameManager's TotalCoins and then calls SpawnCoins, which
 * takes a twentieth of it for each coin. The number given to SpawnCoins chooses what happens after
 * the last coin.
 */
#include "game/play/LevelClear.h"

#include "game/play/CoinMover.h"
#include "game/play/GameManager.h"
#include "game/play/GiftBox.h"
#include "game/play/LevelNavigation.h"
#include "game/play/LevelOrder.h"
#include "game/play/LevelUi.h"
#include "game/play/SheepWalk.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/data/LevelCatalogue.h"

#include <charconv>

namespace woolly {

void LevelClear::bind(ComponentRegistry& registry) {
    registry.add<LevelClear>("LevelClear")
        .op("OnLevelClear", &LevelClear::OnLevelClear)
        .op("ClearWait", &LevelClear::ClearWait)
        .op("GetMultipliedReward", &LevelClear::GetMultipliedReward)
        .op("AfterRewardAdOfDoubleCoin", &LevelClear::AfterRewardAdOfDoubleCoin)
        .op("OnVideoStart", &LevelClear::OnVideoStart)
        .op("SpawnCoins", &LevelClear::SpawnCoins);
}

void LevelClear::OnLevelClear() {
    GameManager& state = gm();
    state.xOffset = 0;
    state.IsWalking = false;
    if (auto* walk = part<SheepWalk>()) walk->BehaveSheepTo(4, "5-jumping sheep");
    // The pop-up waits three seconds, leaving the jump in view first.
    later<&LevelClear::ClearWait>(3);
}

void LevelClear::saveClear() {
    LevelOrder::recordClear(LevelCatalogue::of(engine()), engine().prefs(), engine().activeSceneIndex());
}

void LevelClear::ClearWait() {
    Engine& engine = this->engine();
    GameManager& state = gm();
    const LevelUi& ui = this->ui();
    PreferenceStore& prefs = engine.prefs();
    // Saving comes first because the reward below is read from the stored "Level", which a first
    // clear raises: a "Level" of 4 becomes 5 here and the label shows 500.
    saveClear();
    if (GameObject* confetti = engine.findByName("FinalConfetti")) confetti->setActive(false);
    if (GameObject* clear = ui.clearPop.get()) clear->setActive(true);
    offerDoubleReward();
    LevelUi::setText(ui.coinCounterText.get(), std::to_string(prefs.readInt(PrefKeys::Coins)));
    if (GameObject* mult = ui.multiplier.get()) {
        state.multiplier = ui.multiplier;
        // The drawn index leaves one child of the multiplier active and is kept, because
        // OnVideoStart reads the factor from that same child.
        state.rMultiply = engine.random().range(0, static_cast<int>(mult->childCount()));
        for (std::size_t i = 0; i < mult->childCount(); ++i)
            mult->childAt(i)->setActive(static_cast<std::int32_t>(i) == state.rMultiply);
    }
    LevelUi::setText(ui.achieveCoinText.get(), std::to_string(satMul(prefs.readInt(PrefKeys::Level), 100)));
}

void LevelClear::offerDoubleReward() {
    const LevelUi& ui = this->ui();
    if (GameObject* badge = ui.doubleRewardBadge.get()) badge->setActive(true);
    LevelUi::setAnimatorEnabled(ui.doubleRewardBtn.get(), true);
}

void LevelClear::GetMultipliedReward() {
    // The tests run left to right: the tapped button is stored in gMult for OnVideoStart to spend,
    // and the connection is tested last so that a tap refused for another reason raises no toast.
    if (!takeTappedButton(gm().gMult) || !payoutMayStart() || !onlineOrToast()) return;
    askForVideo("MultipleCoin");
}

// Multiplies the amount shown by the drawn factor: a label of "500" and a child named "3" give
// 1500. The product goes back into the label it was read from, so a second run would multiply it
// again.
void LevelClear::OnVideoStart() {
    GameManager& state = gm();
    GameObject* achieve = ui().achieveCoinText.get();
    int factor = 1;
    if (GameObject* mult = state.multiplier.get())
        if (GameObject* chosen = mult->childAt(static_cast<std::size_t>(state.rMultiply))) {
            const std::string& n = chosen->name();
            // Reads the leading digits of the child's name; a name that does not start with a
            // number leaves the factor at 1.
            std::from_chars(n.data(), n.data() + n.size(), factor);
        }
    state.TotalCoins = satMul(LevelUi::shownNumber(achieve), factor);
    LevelUi::setText(achieve, std::to_string(state.TotalCoins));
    LevelUi::setAnimatorEnabled(state.gMult.get(), false);
    LevelUi::spend(state.gMult.get());
    // From here payoutMayStart refuses both Next and another double reward.
    state.CanTap = false;
}

void LevelClear::AfterRewardAdOfDoubleCoin() {
    // Must precede SpawnCoins, whose coins take their value from the TotalCoins set here.
    OnVideoStart();
    const LevelUi& ui = this->ui();
    if (GameObject* dbl = ui.doubleRewardBtn.get()) {
        LevelUi::spend(dbl);
        if (GameObject* badge = ui.doubleRewardBadge.get()) badge->setActive(false);
        LevelUi::setAnimatorEnabled(dbl, false);
    }
    SpawnCoins(0);
}

void LevelClear::SpawnCoins(std::int32_t cInt) {
    // The payout belongs to the pop-up shown as it starts (the gift pop-up's own coins, else the
    // clear pop-up's); when that pop-up goes away before the last coin (the level left), the
    // payout ends at once, with every coin it still owed added to the balance.
    const LevelUi& ui = this->ui();
    GameObject* gift = ui.giftPop.get();
    Payout payout;
    payout.popup = gift && gift->activeInHierarchy() ? ui.giftPop : ui.clearPop;
    // A pop-up that is not on screen at the start is not watched, so its absence later does not
    // cut the payout short.
    payout.watched = payout.popup && payout.popup->activeInHierarchy();
    // The lambda owns its copy of the payout and changes it from step to step. A returned number
    // is the wait before the next step, and nullopt ends the routine, so twenty coins take about
    // 1.4 seconds.
    routine<&LevelClear::SpawnCoins>([this, cInt, payout](int step) mutable -> std::optional<double> {
        Engine& engine = this->engine();
        // Step 0 starts the wait before the first coin; step k makes coin k (1 to 20). The
        // coin's start and parent are those of the pop-up shown at that moment (clear or gift).
        if (step > 0) {
            const int i = step - 1;
            if (payout.watched && !(payout.popup && payout.popup->activeInHierarchy())) {
                // At step 6, i is 5: five coins exist and 15 are still unmade. Ending here skips
                // followUp, so no move to another level is scheduled from a pop-up that has gone.
                settle(payout, 20 - i);
                return std::nullopt;
            }
            GameObject* coin = engine.instantiate("Coin");
            if (coin) {
                payout.coins.push_back(coin->ref());
                if (auto* mover = coin->get<CoinMover>()) {
                    if (GameObject* from = engine.findByName("CoinSpawnTarget")) mover->target = from->ref();
                    // Whole-number division: 500 gives 25 a coin. A remainder would be dropped,
                    // but the clear's amounts are built as multiples of 100 and leave none.
                    mover->val = gm().TotalCoins / 20;
                    payout.coinValue = mover->val;
                }
                if (GameObject* parent = engine.findByName("SpawnedCoinParent"))
                    coin->setParent(parent, false);
            }
            if (i == 19) {
                // The follow-up's delay runs from the making of the twentieth coin, not from its
                // arrival.
                followUp(cInt);
                return std::nullopt;
            }
        }
        return 0.07;
    });
}

void LevelClear::settle(const Payout& payout, int unmade) {
    // The level's amount may be gone by now (a new level set up): the coins not yet made are
    // worth what the last one made was.
    std::int32_t owed = satMul(unmade, payout.coinValue.value_or(gm().TotalCoins / 20));
    // Coins whose objects are already gone resolve to null and add nothing.
    for (const Ref<GameObject>& c : payout.coins)
        if (GameObject* coin = c.get())
            if (auto* mover = coin->get<CoinMover>()) owed = satAdd(owed, mover->settle());
    PreferenceStore& prefs = engine().prefs();
    if (owed != 0) prefs.writeInt(PrefKeys::Coins, satAdd(prefs.readInt(PrefKeys::Coins), owed));
}

// 3 is a payout started by Next, 2 returns to the gift flow and 0 follows a double reward, which
// skips the interstitial count that NextWait goes through. Other values schedule nothing.
void LevelClear::followUp(std::int32_t cInt) {
    if (cInt == 3)
        later<&LevelNavigation::NextWait>(1.5);
    else if (cInt == 2)
        later<&GiftBox::GiftDisableWait>(1.5);
    else if (cInt == 0)
        later<&LevelNavigation::NextByReward>(1.5);
}

} // namespace woolly
