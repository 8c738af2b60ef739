#pragma once

#include "platform/input/DeviceShell.h"

namespace woolly {

// In the page: a web address opens in a new tab of the browser.
class WebDeviceShell : public DeviceShell {
  public:
    void openUrl(const std::string& url) override;
};

} // namespace woolly
