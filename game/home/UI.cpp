/*
 * Registers the instance only at the first frame, after onCreate has marked a surplus copy for
 * destruction.
 */
#include "game/home/UI.h"

#include "platform/core/Engine.h"

namespace woolly {

Ref<UI> UI::instance;

void UI::onCreate() {
    if (instance && instance.get() != this) engine().destroy(&object());
}

void UI::onFirstFrame() {
    // Keeps a rejected copy from overwriting instance.
    if (object().pendingDestroy()) return;
    instance = object().getRef<UI>();
    engine().keepAcrossScenes(&object());
}

void UI::onFrame() {
    if (GameObject* part = object().child(2)) part->setActive(engine().activeSceneName() != "_Home");
}

} // namespace woolly
