#pragma once

namespace woolly {

class ComponentRegistry;

// Scripts used only by the scenario scenes (names starting with "Test").
void registerTestSupport(ComponentRegistry& registry);

} // namespace woolly
