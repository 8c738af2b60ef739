#pragma once

#include <string>
#include <vector>

namespace woolly {

// What the device does outside the game: open a web address in the browser, and vibrate where
// it can. The window has a real one; headless runs have one that does nothing.
class DeviceShell {
  public:
    virtual ~DeviceShell() = default;
    virtual void openUrl(const std::string& url) = 0;
    // Whether the device has something to vibrate with (a phone's motor, a game pad's rumble).
    virtual bool canVibrate() { return false; }
    // Vibrates for the first time in milliseconds, then rests and vibrates in turn.
    virtual void vibrate(const std::vector<int>& /*patternMs*/) {}
};

} // namespace woolly
