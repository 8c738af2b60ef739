#pragma once

namespace woolly {

class PreferenceStore;

// The settings' on/off switches ("SoundPref", "MusicPref", "HapticPref"): 1 is on, 0 is off.
class Switches {
  public:
    // Turns the switch `key` over. A value that is neither (a store the rules set aside) is left
    // as it is.
    static void flip(PreferenceStore& prefs, const char* key);
};

} // namespace woolly
