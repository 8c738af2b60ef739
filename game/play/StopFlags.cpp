/*
 * Carries a choice at a stop through to its outcome as a chain of delayed calls. A green flag
 * hides the options, counts the stop as cleared and sends the sheep on; a red one shows the
 * failure and then leads either straight to the fail pop-up or to a timed continue offer. What a
 * later level load does depends on GameManager::lastPos: the continue path leaves it set, so the
 * sheep returns to its stop, while LevelFail clears it.
 */
#include "game/play/StopFlags.h"

#include "game/play/GameManager.h"
#include "game/play/LevelNavigation.h"
#include "game/play/LevelUi.h"
#include "game/play/SheepWalk.h"
#include "game/sound/Haptics.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace woolly {

void StopFlags::bind(ComponentRegistry& registry) {
    registry.add<StopFlags>("StopFlags")
        .op("GiveRedFlag", &StopFlags::GiveRedFlag)
        .op("GiveGreenFlag", &StopFlags::GiveGreenFlag)
        .op("CanChooseMrthod", &StopFlags::CanChooseMrthod)
        .op("ChooseWait", &StopFlags::ChooseWait)
        .op("WalkAgain", &StopFlags::WalkAgain)
        .op("AskWait", &StopFlags::AskWait)
        .op("CountDown", &StopFlags::CountDown)
        .op("OnNoNeed", &StopFlags::OnNoNeed)
        .op("LevelFail", &StopFlags::LevelFail)
        .op("OnAdContinueBtn", &StopFlags::OnAdContinueBtn)
        .op("AfterRewardAdOfContinue", &StopFlags::AfterRewardAdOfContinue);
}

void StopFlags::GiveGreenFlag(Ref<GameObject> ObjToDisable) {
    engine().trace().write(
        "flag", {{"color", std::string("green")},
                 {"group", ObjToDisable ? TraceValue(ObjToDisable->name()) : TraceValue(nullptr)}});
    // The group may be empty; then nothing is hidden or marked, but the sheep still walks on.
    if (GameObject* group = ObjToDisable.get()) {
        group->setActive(false);
        showClearedMark(*group);
    }
    later<&StopFlags::WalkAgain>(0.5);
}

void StopFlags::showClearedMark(GameObject& group) {
    // Attached to the group's parent, since the group itself has just been switched off and would
    // hide the mark with it.
    GameObject* mark = engine().instantiate("Level/StopCleared", group.parent());
    if (!mark) return;
    Vec3 at = group.position();
    at.z = 0;
    mark->setPosition(at);
}

void StopFlags::GiveRedFlag() {
    engine().trace().write("flag", {{"color", std::string("red")}, {"group", nullptr}});
    if (auto* walk = part<SheepWalk>()) walk->BehaveSheepTo(2, "3-angry sheep");
    if (GameObject* overlay = ui().failOverlay.get()) overlay->setActive(true);
    if (auto* sm = sound()) sm->onFail();
    Haptics::redFlag(engine());
    // The two seconds leave the angry sheep and the overlay on view before a pop-up covers them.
    later<&StopFlags::AskWait>(2);
}

void StopFlags::CanChooseMrthod() {
    // Closes the choice for the first 1.2 seconds after the halt, until ChooseWait opens it.
    gm().CanChoose = false;
    later<&StopFlags::ChooseWait>(1.2);
}

void StopFlags::ChooseWait() {
    gm().CanChoose = true;
}

void StopFlags::WalkAgain() {
    if (auto* sm = sound()) sm->PhaseClear();
    // Raises the target that SheepWalk's progress bar eases toward: the first of five stops moves
    // it from 0 to 0.2.
    GameManager::clearedPhase += 1;
    if (auto* walk = part<SheepWalk>()) walk->StartWalkHere();
}

void StopFlags::AskWait() {
    // A failure at the first stop, or in a level of one stop, is never offered a continue.
    if (GameManager::clearedPhase < 1 || gm().totalPhases < 2) {
        LevelFail();
        return;
    }
    GameManager& state = gm();
    const LevelUi& ui = this->ui();
    if (GameObject* ask = ui.askPop.get()) ask->setActive(true);
    state.fInt = 5;
    state.TimerText = ui.timerText;
    // Every offer opens with a live continue button, also after one that ran out untouched.
    LevelUi::restore(ui.continueBtn.get());
    if (GameObject* glow = ui.continueGlow.get()) glow->setActive(true);
    LevelUi::setAnimatorEnabled(ui.continueBtn.get(), true);
    // The 5 stays up for two seconds and each later number for one: 4 appears at 2 s, 0 at 6 s,
    // and the button is spent at 7 s.
    later<&StopFlags::CountDown>(2);
    if (Text* t = state.TimerText.get()) t->setText(std::to_string(state.fInt));
}

void StopFlags::CountDown() {
    GameManager& state = gm();
    const LevelUi& ui = this->ui();
    if (state.fInt != 0) {
        state.fInt -= 1;
        // Scheduled also when the count has just reached 0, so that 0 is seen for a second; the
        // call that finds 0 schedules no other, which ends the chain. Declining the offer does not
        // cancel it here, so it may still tick with the pop-up closed.
        later<&StopFlags::CountDown>(1);
        if (Text* t = state.TimerText.get()) t->setText(std::to_string(state.fInt));
    } else if (GameObject* cont = ui.continueBtn.get(); cont && cont->activeInHierarchy()) {
        // Time is up: the continue button is spent (only while the offer is still shown).
        LevelUi::spend(cont);
        if (GameObject* glow = ui.continueGlow.get()) glow->setActive(false);
        LevelUi::setAnimatorEnabled(cont, false);
    }
    // Reached at the second tick, three seconds into the offer, when the decline button's animator
    // is switched on.
    if (state.fInt == 3) LevelUi::setAnimatorEnabled(ui.askNoNeedBtn.get(), true);
}

void StopFlags::OnNoNeed() {
    if (auto* sm = sound()) sm->onButtinTap();
    LevelFail();
}

void StopFlags::LevelFail() {
    const LevelUi& ui = this->ui();
    // Forgets the stop, so the next level set-up starts from the beginning and also sets
    // clearedPhase back to 0.
    GameManager::lastPos = {};
    if (GameObject* fail = ui.failPop.get()) fail->setActive(true);
    if (GameObject* ask = ui.askPop.get()) ask->setActive(false);
    LevelUi::setText(ui.failCoinText.get(), std::to_string(engine().prefs().readInt(PrefKeys::Coins)));
}

void StopFlags::OnAdContinueBtn() {
    // The order matters: the connection is checked only for a tap that was accepted, and the video
    // is asked for only when both hold.
    if (!takeTappedButton(gm().AdBtn) || !onlineOrToast()) return;
    askForVideo("Contiune");
}

void StopFlags::AfterRewardAdOfContinue() {
    GameObject* button = gm().AdBtn.get();
    LevelUi::spend(button);
    LevelUi::setAnimatorEnabled(button, false);
    // lastPos and clearedPhase are left untouched, so the reloaded level puts the sheep at its
    // stop with its progress kept. ResetAll makes the spent button live again there.
    if (auto* navigation = part<LevelNavigation>()) navigation->reloadLevel();
}

} // namespace woolly
