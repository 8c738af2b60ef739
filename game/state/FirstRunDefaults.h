#pragma once

namespace woolly {

class PreferenceStore;

// The settings and progress of a fresh install, written once ("DefaultPref" last, so that an
// interrupted first run writes them again).
class FirstRunDefaults {
  public:
    // Returns true when it wrote the defaults, false when they were already there.
    static bool apply(PreferenceStore& prefs);
};

} // namespace woolly
