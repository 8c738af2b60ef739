#pragma once

#include "platform/core/Script.h"

namespace woolly {

// The option of a test level's stop: gives the green flag (when `IsRightOption`) or the red
// flag `After` seconds after its first frame.
class TestOption : public Script {
  public:
    bool IsRightOption = true;
    float After = 1;

    void ClearHere();
    void FailHere();

  protected:
    void onFirstFrame() override;
};

} // namespace woolly
