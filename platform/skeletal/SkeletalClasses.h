#pragma once

namespace woolly {

class ComponentRegistry;

// The skeletal animation classes that scene data may name.
void registerSkeletalClasses(ComponentRegistry& registry);

} // namespace woolly
