/*
 * Defines the class-wide level state, shared by all GameManager instances, and returns it to its
 * starting values.
 */
#include "game/play/GameManager.h"

namespace woolly {

Vec2 GameManager::lastPos{};
std::int32_t GameManager::clearedPhase = 0;
bool GameManager::isRetryVideo = false;
bool GameManager::ishowinter = false;

void GameManager::resetClassState() {
    lastPos = {};
    clearedPhase = 0;
    isRetryVideo = false;
    ishowinter = false;
}

} // namespace woolly
