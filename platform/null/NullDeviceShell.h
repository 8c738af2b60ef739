#pragma once

#include "platform/input/DeviceShell.h"

namespace woolly {

// Headless: no browser; the `url` trace line is all that happens. It has no vibration motor
// until the runner's `vibrator yes` gives it one (then the `haptic` trace line is all that
// happens).
class NullDeviceShell : public DeviceShell {
  public:
    void openUrl(const std::string&) override {}
    bool canVibrate() override { return vibrates_; }
    void setCanVibrate(bool vibrates) { vibrates_ = vibrates; }

  private:
    bool vibrates_ = false;
};

} // namespace woolly
