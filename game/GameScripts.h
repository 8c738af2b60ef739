#pragma once

namespace woolly {

class ComponentRegistry;

// Every script of the game with its data fields and the operations that delayed calls and
// buttons name.
void registerGameScripts(ComponentRegistry& registry);

} // namespace woolly
