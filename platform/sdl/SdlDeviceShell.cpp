/*
 * Opens links and plays rumble through SDL. The haptic and joystick subsystems start only when
 * vibration is first asked about, and the result of that one search is kept for the object's
 * lifetime.
 */
#include "platform/sdl/SdlDeviceShell.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>

namespace woolly {

SdlDeviceShell::~SdlDeviceShell() {
    // The device has to be closed while its subsystem is still running.
    if (haptic_) SDL_HapticClose(haptic_);
    if (looked_) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_JOYSTICK);
}

void SdlDeviceShell::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
        std::fprintf(stderr, "woolly: cannot open %s: %s\n", url.c_str(), SDL_GetError());
}

bool SdlDeviceShell::canVibrate() {
    if (!looked_) {
        looked_ = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_JOYSTICK) != 0) return false;
        for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
                haptic_ = h;
            else if (h)
                SDL_HapticClose(h);
        }
    }
    return haptic_ != nullptr;
}

void SdlDeviceShell::vibrate(const std::vector<int>& patternMs) {
    if (!canVibrate() || patternMs.empty()) return;
    int total = 0, on = 0;
    for (std::size_t i = 0; i < patternMs.size(); ++i) {
        total += std::max(0, patternMs[i]);
        if (i % 2 == 0) on += std::max(0, patternMs[i]);
    }
    if (total <= 0) return;
    // Strength runs from 0.4 to 0.8. For {100, 50, 100}, on is 200 and total is 250, giving 0.72
    // for 250 ms.
    const float strength = 0.4f + 0.4f * static_cast<float>(on) / static_cast<float>(total);
    SDL_HapticRumblePlay(haptic_, strength, static_cast<Uint32>(total));
}

} // namespace woolly
