#pragma once

#include <string>

namespace woolly {

// What the device does outside the game: open a web address in the browser. The window has a
// real one; headless runs have one that does nothing.
class DeviceShell {
  public:
    virtual ~DeviceShell() = default;
    virtual void openUrl(const std::string& url) = 0;
};

} // namespace woolly
