/*
 * Schedules one of two outcomes by name, and each looks up the game manager only when it runs.
 */
#include "tests/support/TestOption.h"

#include "game/play/GameManager.h"
#include "platform/core/Engine.h"

namespace woolly {

void TestOption::onFirstFrame() {
    callLater(IsRightOption ? "ClearHere" : "FailHere", After);
}

void TestOption::ClearHere() {
    GameManager* gm = engine().findByType<GameManager>();
    if (!gm) return;
    GameObject* phase = object().parent();
    // A parent named "3" leads to "Option3"; with no parent or no match, the flag goes out with an
    // empty reference.
    GameObject* group = phase ? engine().findByName("Option" + phase->name()) : nullptr;
    gm->GiveGreenFlag(group ? group->ref() : Ref<GameObject>());
}

void TestOption::FailHere() {
    if (GameManager* gm = engine().findByType<GameManager>()) gm->GiveRedFlag();
}

} // namespace woolly
