#pragma once

#include "platform/core/Math.h"
#include "platform/particles/EmitterRecipe.h"

#include <cstddef>
#include <vector>

namespace woolly {

class Random;

struct Particle {
    Vec2 position; // in the world, or relative to the emitter for a local-space effect
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float rotation = 0; // degrees
    float spin = 0;     // degrees per second
    float sizeScale = 1;
    Color tint{1, 1, 1, 1};
};

// Where the emitter stands this step: its object's world position and rotation.
struct EmitterPose {
    Vec2 position;
    float rotation = 0;
};

// One effect's emission and particles, advanced to a moment of game time. Every random draw
// comes from the generator handed to `advance`; without one the particles are only counted
// (bursts, rate and the time the last of them dies, at the longest lifetime), so a headless
// run keeps the same timing and draws nothing.
class ParticleSimulation {
  public:
    void start(const EmitterRecipe& recipe, double now);
    // Emission ends; the particles already out live their lives.
    void stopEmitting() { emitting_ = false; }
    // Emission ends and every particle is gone.
    void clear();
    void advance(double now, const EmitterPose& pose, Random* random);

    bool emitting() const { return emitting_; }
    // True while emitting or while any particle lives.
    bool active(double now) const;
    const std::vector<Particle>& particles() const { return particles_; }
    // Particles emitted since the start (counted also when they are not simulated).
    std::size_t emittedCount() const { return emitted_; }
    const EmitterRecipe* recipe() const { return recipe_; }

  private:
    void emit(int count, double now, const EmitterPose& pose, Random* random);
    void spawn(const EmitterPose& pose, Random& random);

    const EmitterRecipe* recipe_ = nullptr;
    bool emitting_ = false;
    double lastTime_ = 0;
    double cycleTime_ = 0;
    double rateCarry_ = 0;
    std::vector<bool> burstDone_;
    std::vector<Particle> particles_;
    std::size_t emitted_ = 0;
    double countedUntil_ = -1; // without simulation: when the last counted particle dies
};

} // namespace woolly
