#pragma once

namespace woolly {

class ComponentRegistry;

// The option scripts of the levels, by name, with their fields and the operations that
// delayed calls name.
void registerLevelScripts(ComponentRegistry& registry);

} // namespace woolly
