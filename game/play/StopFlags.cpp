/*
 * Carries a choice to its outcome through a chain of delayed calls made by name on the
 * GameManager. Green leads to WalkAgain() and the next stretch; red leads to AskWait(), which
 * either fails the level or opens the countdown offer. The offer ends in LevelFail() or, after a
 * video, in a reload. The state between these calls (clearedPhase, fInt, CanChoose, lastPos) lives
 * in GameManager.
 */
#include "game/play/StopFlags.h"

#include "game/play/GameManager.h"
#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace woolly {

void StopFlags::GiveGreenFlag(Ref<GameObject> ObjToDisable) {
    gm_.engine().trace().write(
        "flag", {{"color", std::string("green")},
                 {"group", ObjToDisable ? TraceValue(ObjToDisable->name()) : TraceValue(nullptr)}});
    if (GameObject* group = ObjToDisable.get()) {
        group->setActive(false);
        showClearedMark(*group);
    }
    gm_.callLater("WalkAgain", 0.5);
}

void StopFlags::showClearedMark(GameObject& group) {
    // Created under the group's parent, because a child of the group, which has just been
    // deactivated, would be hidden with it.
    GameObject* mark = gm_.engine().instantiate("Level/StopCleared", group.parent());
    if (!mark) return;
    Vec3 at = group.position();
    at.z = 0;
    mark->setPosition(at);
}

void StopFlags::GiveRedFlag() {
    gm_.engine().trace().write("flag", {{"color", std::string("red")}, {"group", nullptr}});
    gm_.BehaveSheepTo(2, "3-angry sheep");
    if (GameObject* overlay = gm_.ui().failOverlay.get()) overlay->setActive(true);
    if (auto* sm = gm_.sound()) sm->onFail();
    gm_.callLater("AskWait", 2);
}

// Choices stay locked for a delay of 1.2, until ChooseWait() lifts the lock.
void StopFlags::CanChooseMrthod() {
    gm_.CanChoose = false;
    gm_.callLater("ChooseWait", 1.2);
}

void StopFlags::ChooseWait() {
    gm_.CanChoose = true;
}

void StopFlags::WalkAgain() {
    if (auto* sm = gm_.sound()) sm->PhaseClear();
    // Raises the target that the progress bar eases toward: the first of 4 stops moves it from 0
    // to 0.25.
    GameManager::clearedPhase += 1;
    gm_.StartWalkHere();
}

void StopFlags::AskWait() {
    // A failure at the first stop, or in a level of one stop, is never offered a continue.
    if (GameManager::clearedPhase < 1 || gm_.totalPhases < 2) {
        LevelFail();
        return;
    }
    const LevelUi& ui = gm_.ui();
    if (GameObject* ask = ui.askPop.get()) ask->setActive(true);
    gm_.fInt = 5;
    gm_.TimerText = ui.timerText;
    // Every offer opens with a live continue button, also after one that ran out untouched.
    LevelUi::restore(ui.continueBtn.get());
    if (GameObject* glow = ui.continueGlow.get()) glow->setActive(true);
    LevelUi::setAnimatorEnabled(ui.continueBtn.get(), true);
    // The first tick waits 2 and later ones 1, so 5 stays up longest: 4 shows at 2, 3 at 3, and 0
    // at 6. The tick at 7 finds 0, spends the button and schedules nothing more.
    gm_.callLater("CountDown", 2);
    if (Text* t = gm_.TimerText.get()) t->setText(std::to_string(gm_.fInt));
}

void StopFlags::CountDown() {
    const LevelUi& ui = gm_.ui();
    if (gm_.fInt != 0) {
        gm_.fInt -= 1;
        gm_.callLater("CountDown", 1);
        if (Text* t = gm_.TimerText.get()) t->setText(std::to_string(gm_.fInt));
    } else if (GameObject* cont = ui.continueBtn.get(); cont && cont->activeInHierarchy()) {
        // Time is up: the continue button is spent (only while the offer is still shown).
        LevelUi::spend(cont);
        if (GameObject* glow = ui.continueGlow.get()) glow->setActive(false);
        LevelUi::setAnimatorEnabled(cont, false);
    }
    // Tested after the decrement, so the decline button's animator starts as the display reaches
    // 3.
    if (gm_.fInt == 3) LevelUi::setAnimatorEnabled(ui.askNoNeedBtn.get(), true);
}

void StopFlags::OnNoNeed() {
    if (auto* sm = gm_.sound()) sm->onButtinTap();
    LevelFail();
}

void StopFlags::LevelFail() {
    const LevelUi& ui = gm_.ui();
    // Forgetting the stop makes the next set-up start the level from its beginning, with
    // clearedPhase back at 0.
    GameManager::lastPos = {};
    if (GameObject* fail = ui.failPop.get()) fail->setActive(true);
    if (GameObject* ask = ui.askPop.get()) ask->setActive(false);
    LevelUi::setText(ui.failCoinText.get(), std::to_string(gm_.engine().prefs().readInt(PrefKeys::Coins)));
}

void StopFlags::OnAdContinueBtn() {
    // The order matters: the connection is checked only for a tap that was accepted. The button is
    // not spent here but once the reward arrives.
    if (!gm_.takeTappedButton(gm_.AdBtn) || !gm_.onlineOrToast()) return;
    gm_.askForVideo("Contiune");
}

// lastPos is left as the halt stored it, unlike in LevelFail(), so the reload resumes at the
// failed stop.
void StopFlags::AfterRewardAdOfContinue() {
    LevelUi::spend(gm_.AdBtn.get());
    LevelUi::setAnimatorEnabled(gm_.AdBtn.get(), false);
    gm_.reloadLevel();
}

} // namespace woolly
