/*
 * Gives each game event its own vibration pattern and sends it through one helper, which reads the
 * haptic switch at every call, so a changed setting counts from the next event on.
 */
#include "game/sound/Haptics.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/input/Application.h"

#include <vector>

namespace woolly {

namespace {

void vibrate(Engine& engine, const char* what, const std::vector<int>& patternMs) {
    if (engine.prefs().readInt(PrefKeys::HapticPref) != 1) return;
    Application::of(engine).vibrate(engine, what, patternMs);
}

} // namespace

void Haptics::optionTapped(Engine& engine) {
    vibrate(engine, "option", {20});
}

void Haptics::redFlag(Engine& engine) {
    vibrate(engine, "red", {60});
}

void Haptics::giftOpened(Engine& engine) {
    vibrate(engine, "gift", {40, 60, 40, 60, 120});
}

} // namespace woolly
