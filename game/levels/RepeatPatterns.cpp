/*
 * Holds the flip and the count that repeating calls need between runs; the state itself belongs to
 * the caller and is passed by reference.
 */
#include "game/levels/RepeatPatterns.h"

#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"

namespace woolly {

void RepeatPatterns::alternate(bool& pBool, GameObject* effect, const std::function<void()>& sound) {
    const bool was = pBool;
    pBool = !pBool;
    auto* particles = effect ? effect->get<ParticleSystem>() : nullptr;
    if (!was) {
        if (particles) particles->stop();
        return;
    }
    if (sound) sound();
    if (particles) particles->play();
}

// With a cap of 2 and a counter at 0, the first two calls return true and the third false.
bool RepeatPatterns::countWithin(std::int32_t& counter, std::int32_t cap) {
    ++counter;
    return counter <= cap;
}

} // namespace woolly
