#pragma once

#include "platform/input/DeviceShell.h"

namespace woolly {

// In a window: the system's browser, through SDL (no shell command is run).
class SdlDeviceShell : public DeviceShell {
  public:
    void openUrl(const std::string& url) override;
};

} // namespace woolly
