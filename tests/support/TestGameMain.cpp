// The test build of the game: the shipped game plus the scripts of the test scenes and the
// test assets (tests/assets) laid over the game's.
#include "app/GameApp.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    return woolly::runGame(argc, argv, woolly::testContent());
}
