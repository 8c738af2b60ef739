#pragma once

#include "platform/input/DeviceShell.h"

namespace woolly {

// In the page: a web address opens in a new tab of the browser; a vibration is the browser's
// vibration call (phones with Android; a browser without it cannot vibrate).
class WebDeviceShell : public DeviceShell {
  public:
    void openUrl(const std::string& url) override;
    bool canVibrate() override;
    void vibrate(const std::vector<int>& patternMs) override;
};

} // namespace woolly
