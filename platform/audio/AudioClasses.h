#pragma once

namespace woolly {

class ComponentRegistry;

// Registers AudioSource for scene data: fields "Clip", "Volume", "Loop", "Music",
// "PlayOnStart"; operations "Play" and "Stop".
void registerAudioClasses(ComponentRegistry& registry);

} // namespace woolly
