#include "game/play/ChooseAction.h"

#include "game/play/ChoiceAnswer.h"
#include "game/play/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"

namespace woolly {

namespace {

// The shown panel of the choice bubble: child 3 of the bubble's child 0 holds one per stop.
GameObject* shownPanel(Engine& engine) {
    auto managers = engine.findAllByType<GameManager>();
    if (managers.empty()) return nullptr;
    GameObject* bubble = managers.front()->object().childAt(0);
    if (!bubble || !bubble->activeInHierarchy()) return nullptr;
    GameObject* body = bubble->childAt(0);
    GameObject* holder = body ? body->childAt(3) : nullptr;
    if (!holder) return nullptr;
    for (std::size_t i = 0; i < holder->childCount(); ++i)
        if (holder->childAt(i)->activeInHierarchy()) return holder->childAt(i);
    return nullptr;
}

} // namespace

bool chooseOption(Engine& engine, bool right) {
    GameObject* panel = shownPanel(engine);
    if (!panel) return false;
    for (std::size_t i = 0; i < 2 && i < panel->childCount(); ++i) {
        GameObject* option = panel->childAt(i);
        auto* answer = option->get<ChoiceAnswer>();
        auto* button = option->get<Button>();
        if (answer && button && answer->Right == right) {
            UISystem::of(engine).tapButton(*button);
            return true;
        }
    }
    return false;
}

} // namespace woolly
