/*
 * Hands a URL to SDL to open; a failure is just printed to stderr.
 */
#include "platform/sdl/SdlDeviceShell.h"

#include <SDL.h>
#include <cstdio>

namespace woolly {

void SdlDeviceShell::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
        std::fprintf(stderr, "woolly: cannot open %s: %s\n", url.c_str(), SDL_GetError());
}

} // namespace woolly
