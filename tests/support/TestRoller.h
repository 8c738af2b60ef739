#pragma once

#include "platform/core/Script.h"

#include <cstdint>

namespace woolly {

// Rolls a die every `Interval` seconds and logs each result; stops after `Rolls` rolls.
class TestRoller : public Script {
  public:
    std::int32_t Sides = 6;
    std::int32_t Rolls = 5;
    float Interval = 0.5f;

    void Roll();

  protected:
    void onFirstFrame() override;

  private:
    std::int32_t rolled_ = 0;
};

} // namespace woolly
