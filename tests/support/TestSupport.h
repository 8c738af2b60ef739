#pragma once

#include "app/GameContent.h"

namespace woolly {

class ComponentRegistry;

// Scripts used only by the test scenes (names starting with "Test").
void registerTestSupport(ComponentRegistry& registry);

// What the test build adds to the game: those scripts, and the test scenes and their clips
// in tests/assets as an overlay of the game's assets.
GameContent testContent();

} // namespace woolly
