/*
 * Keeps a level script's rules in its component class's extension slot, where binders add to them
 * and the level check reads them.
 */
#include "game/levels/LevelScriptRules.h"

#include "platform/core/ComponentRegistry.h"

#include <algorithm>

namespace woolly {

bool LevelScriptRules::outcomeByRightOption(const std::string& phase) const {
    // An empty list exempts no stop, so the result is then true.
    return std::none_of(outcomeElsewhere.begin(), outcomeElsewhere.end(),
                        [&phase](const std::string& p) { return p == "*" || p == phase; });
}

bool LevelScriptRules::watches(const std::string& phase) const {
    // Unlike the list above, "*" has no special meaning here.
    return std::find(watchedStops.begin(), watchedStops.end(), phase) != watchedStops.end();
}

const LevelScriptRules* LevelScriptRules::of(const ComponentClass& cls) {
    return std::any_cast<LevelScriptRules>(&cls.extension);
}

LevelScriptRules& LevelScriptRules::attachTo(ComponentClass& cls) {
    // Existing rules are reused, so attaching again keeps earlier declarations. Otherwise the
    // slot's content is replaced.
    if (auto* rules = std::any_cast<LevelScriptRules>(&cls.extension)) return *rules;
    cls.extension = LevelScriptRules{};
    return *std::any_cast<LevelScriptRules>(&cls.extension);
}

} // namespace woolly
