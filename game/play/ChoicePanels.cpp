/*
 * Lends a scene's option panels to the long-lived choice bubble and takes them away again.
 * `moved_` remembers them, because after the move they are no longer children of this object and
 * would outlast its scene.
 */
#include "game/play/ChoicePanels.h"

#include "game/play/GameManager.h"
#include "platform/core/Engine.h"

namespace woolly {

void ChoicePanels::onCreate() {
    auto managers = engine().findAllByType<GameManager>();
    if (managers.empty()) {
        engine().warn("ChoicePanels: no GameManager to hold the panels");
        return;
    }
    GameObject* bubble = managers.front()->object().childAt(0);
    GameObject* body = bubble ? bubble->childAt(0) : nullptr;
    GameObject* holder = body ? body->childAt(3) : nullptr;
    if (!holder) {
        engine().warn("ChoicePanels: the choice bubble has no panel holder");
        return;
    }
    // Each move takes the panel out of this object, so index 0 is the next one until none is left.
    while (object().childCount() > 0) {
        GameObject* panel = object().childAt(0);
        panel->setParent(holder, false);
        panel->setActive(false);
        moved_.push_back(panel->ref());
    }
}

void ChoicePanels::onDestroy() {
    for (auto& panel : moved_)
        if (GameObject* p = panel.get()) engine().destroy(p);
    moved_.clear();
}

} // namespace woolly
