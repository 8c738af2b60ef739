/*
 * Finds and taps an option button by the flag it leads to instead of by its position. The search
 * goes from the GameManager's bubble to the active panel, then through the click calls of its
 * buttons to the option each one names. Tapping uses that same search, so both functions agree on
 * the button.
 */
#include "game/play/ChooseAction.h"

#include "game/levels/ChoiceOption.h"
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
    // The first active panel wins; inactive ones belong to other stops.
    for (std::size_t i = 0; i < holder->childCount(); ++i)
        if (holder->childAt(i)->activeInHierarchy()) return holder->childAt(i);
    return nullptr;
}

} // namespace

GameObject* optionButton(Engine& engine, bool right) {
    GameObject* panel = shownPanel(engine);
    if (!panel) return nullptr;
    // The same two children that PlatformMover::ChooseAction disables after a tap.
    for (std::size_t i = 0; i < 2 && i < panel->childCount(); ++i) {
        GameObject* slot = panel->childAt(i);
        auto* button = slot->get<Button>();
        if (!button) continue;
        // The option the button chooses is the argument of its ChooseAction call.
        for (const CallBinding& call : button->onClick()) {
            // A call with another name, no argument or an argument of another type yields null and
            // is passed over.
            auto* ref =
                call.op == "ChooseAction" && call.arg ? std::get_if<Ref<GameObject>>(&call.arg->v) : nullptr;
            GameObject* option = ref ? ref->get() : nullptr;
            auto* choice = option ? option->get<ChoiceOption>() : nullptr;
            if (choice && choice->leadsToRight() == right) return slot;
        }
    }
    return nullptr;
}

bool chooseOption(Engine& engine, bool right) {
    GameObject* slot = optionButton(engine, right);
    auto* button = slot ? slot->get<Button>() : nullptr;
    if (!button) return false;
    // Goes through the UI system, not straight to the option.
    UISystem::of(engine).tapButton(*button);
    return true;
}

} // namespace woolly
