#pragma once

#include "platform/core/Component.h"
#include "platform/particles/ParticleSimulation.h"

#include <cstdint>
#include <string>

namespace woolly {

// A particle effect on its object: dust, sparks, water, fire, smoke, confetti, wood chips.
// The effect is named data (assets/particles/NAME.json). Emission follows the object; time is
// game time. Disabling the component or deactivating its object clears the effect.
class ParticleSystem : public Component {
  public:
    std::string effect;
    bool playOnStart = true; // starts by itself each time it is enabled
    std::int32_t sortingOrder = 0;
    // One effect made of several: play() and stop() also play and stop the effects on the
    // object's children (a blast of flash, fire, streaks, sparks and smoke, each its own).
    bool playChildren = false;

    // Starts emitting from the beginning of the effect's cycle (particles already out stay).
    // Without an effect name nothing plays; an unknown effect is reported once (a warn line).
    // With `playChildren`, the children's effects start too (those on live children).
    void play();
    // Emission ends; the particles that are out die away over their lifetimes.
    void stop();
    // Emitting, or any particle still alive.
    bool isPlaying() const;
    bool isEmitting() const { return simulation_.emitting(); }
    const ParticleSimulation& simulation() const { return simulation_; }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class ParticleWorld;
    ParticleSimulation simulation_;
};

} // namespace woolly
