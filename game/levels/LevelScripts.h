#pragma once

#include "game/levels/LevelBinder.h"
#include "game/levels/LevelScript.h"
#include "game/sound/SoundManager.h"
#include "platform/core/ComponentRegistry.h"

#include <string>

namespace woolly {

// The option scripts of the levels, by name, with their fields and the operations that
// delayed calls name.
void registerLevelScripts(ComponentRegistry& registry);

// Registers one level's option script with what every option script shares (`IsRightOption`,
// `sManager`, the running-sheep failure `FailAfter` / `FailHere`); the binder it returns takes
// the level's own fields and operations and what the level check verifies (`readsChild`,
// `outcomeNotByRightOption`).
template <class L> LevelBinder<L> registerLevelScript(ComponentRegistry& registry, std::string name) {
    LevelBinder<L> binder(registry.add<L>(std::move(name)));
    binder.field("IsRightOption", &L::IsRightOption)
        .field("sManager", &L::sManager)
        .op("FailAfter", &L::FailAfter)
        .op("FailHere", &L::FailHere);
    return binder;
}

} // namespace woolly
