#pragma once

#include "platform/input/DeviceShell.h"

struct _SDL_Haptic;

namespace woolly {

// In a window: the system's browser, through SDL (no shell command is run), and the rumble of
// the first haptic device SDL finds (a game pad), where there is one.
class SdlDeviceShell : public DeviceShell {
  public:
    ~SdlDeviceShell() override;
    void openUrl(const std::string& url) override;
    bool canVibrate() override;
    // SDL's rumble has no pattern: one rumble as long as the whole pattern, at the strength of
    // its share of vibrating time.
    void vibrate(const std::vector<int>& patternMs) override;

  private:
    bool looked_ = false;
    _SDL_Haptic* haptic_ = nullptr;
};

} // namespace woolly
