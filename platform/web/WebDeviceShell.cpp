/*
 * Passes the game's device requests on to the browser through small JavaScript functions, which
 * receive strings and arrays as addresses in the module's memory.
 */
#include "platform/web/WebDeviceShell.h"

#include <emscripten.h>

namespace woolly {

namespace {
// clang-format off
EM_JS(void, webOpenUrl, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on
// clang-format off
EM_JS(int, webCanVibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });
// clang-format on
// clang-format off
EM_JS(void, webVibrate, (const int* pattern, int count), {
    navigator.vibrate(Array.from(HEAP32.subarray(pattern >> 2, (pattern >> 2) + count)));
});
// clang-format on
} // namespace

void WebDeviceShell::openUrl(const std::string& url) {
    webOpenUrl(url.c_str());
}

bool WebDeviceShell::canVibrate() {
    return webCanVibrate() != 0;
}

void WebDeviceShell::vibrate(const std::vector<int>& patternMs) {
    // An empty list is dropped here, since navigator.vibrate takes an empty pattern as a request
    // to stop.
    if (!patternMs.empty()) webVibrate(patternMs.data(), static_cast<int>(patternMs.size()));
}

} // namespace woolly
