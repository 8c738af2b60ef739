// Woolly Road: the game's entry point. Plays in a window, or headless from a script.
#include "app/GameApp.h"

int main(int argc, char** argv) {
    return woolly::runGame(argc, argv, {});
}
