#pragma once

#include "app/GameContent.h"

namespace woolly {

// The game's command-line program: plays in a window, runs headless from a script, or checks
// the data (see docs/runner.md). `content` is what this build adds to the game.
int runGame(int argc, char** argv, const GameContent& content);

} // namespace woolly
