/*
 * The first frame settles which handler the timer calls, and both handlers do nothing without a
 * StopFlags.
 */
#include "tests/support/TestOption.h"

#include "game/play/StopFlags.h"
#include "platform/core/Engine.h"

namespace woolly {

void TestOption::onFirstFrame() {
    callLater(IsRightOption ? "ClearHere" : "FailHere", After);
}

void TestOption::ClearHere() {
    auto* flags = engine().findByType<StopFlags>();
    if (!flags) return;
    GameObject* phase = object().parent();
    // A parent named "7.1" leads to "Option7.1"; a missing one gives an empty reference.
    GameObject* group = phase ? engine().findByName("Option" + phase->name()) : nullptr;
    flags->GiveGreenFlag(group ? group->ref() : Ref<GameObject>());
}

void TestOption::FailHere() {
    if (auto* flags = engine().findByType<StopFlags>()) flags->GiveRedFlag();
}

} // namespace woolly
