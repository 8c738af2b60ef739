#pragma once

namespace woolly {

class Engine;

// The game's vibrations, only while the haptic switch ("HapticPref") is 1 and where the device
// can vibrate: a short pulse on an option tap and on a red flag, a longer pattern when the
// gift box opens.
class Haptics {
  public:
    static void optionTapped(Engine& engine);
    static void redFlag(Engine& engine);
    static void giftOpened(Engine& engine);
};

} // namespace woolly
