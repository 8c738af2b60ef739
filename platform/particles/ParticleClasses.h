#pragma once

namespace woolly {

class ComponentRegistry;

// Registers ParticleSystem for scene data: fields "Effect", "PlayOnStart", "SortingOrder";
// operations "Play" and "Stop".
void registerParticleClasses(ComponentRegistry& registry);

} // namespace woolly
