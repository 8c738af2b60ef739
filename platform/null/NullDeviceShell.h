#pragma once

#include "platform/input/DeviceShell.h"

namespace woolly {

// Headless: no browser; the `url` trace line is all that happens.
class NullDeviceShell : public DeviceShell {
  public:
    void openUrl(const std::string&) override {}
};

} // namespace woolly
