/*
 * Settles which flag an option leads to, choosing between the level script's answer and the
 * option's own.
 */
#include "game/levels/ChoiceOption.h"

#include "game/levels/LevelScript.h"
#include "game/levels/LevelScriptRules.h"
#include "platform/core/GameObject.h"

namespace woolly {

// With a script present, missing rules or a missing parent stop count as yes.
bool ChoiceOption::scriptDecides() const {
    const LevelScript* script = levelScriptIn(object());
    if (!script) return false;
    const LevelScriptRules* rules =
        script->componentClass() ? LevelScriptRules::of(*script->componentClass()) : nullptr;
    const GameObject* stop = object().parent();
    return !rules || !stop || rules->outcomeByRightOption(stop->name());
}

bool ChoiceOption::leadsToRight() const {
    return scriptDecides() ? levelScriptIn(object())->IsRightOption : IsRightOption;
}

} // namespace woolly
