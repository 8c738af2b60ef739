#include "platform/web/WebDeviceShell.h"

#include <emscripten.h>

namespace woolly {

namespace {
EM_JS(void, webOpenUrl, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
} // namespace

void WebDeviceShell::openUrl(const std::string& url) {
    webOpenUrl(url.c_str());
}

} // namespace woolly
