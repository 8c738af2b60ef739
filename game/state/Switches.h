#pragma once

namespace woolly {

class Button;
class PreferenceStore;
struct SpriteRef;

// The settings' on/off switches ("SoundPref", "MusicPref", "HapticPref"): 1 is on, 0 is off.
class Switches {
  public:
    // Turns the switch `key` over. A value that is neither (a store the rules set aside) is left
    // as it is.
    static void flip(PreferenceStore& prefs, const char* key);
    // Shows the switch `key` on its button: the `on` or the `off` picture (neither for a value
    // that is neither). No button, or one without an image, shows nothing.
    static void show(PreferenceStore& prefs, const char* key, Button* button, const SpriteRef& on,
                     const SpriteRef& off);
};

} // namespace woolly
