#pragma once

namespace woolly {

class ComponentRegistry;

// Every component and script class that scene data may name.
void registerGameClasses(ComponentRegistry& registry);

} // namespace woolly
