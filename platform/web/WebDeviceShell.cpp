#include "platform/web/WebDeviceShell.h"

#include <emscripten.h>

namespace woolly {

namespace {
// clang-format off
EM_JS(void, webOpenUrl, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on
} // namespace

void WebDeviceShell::openUrl(const std::string& url) {
    webOpenUrl(url.c_str());
}

} // namespace woolly
