#pragma once

namespace woolly {

class PreferenceStore;

// The settings and progress of a fresh install, written once, together ("DefaultPref" last).
// A default whose key has gone missing since (set aside as damaged) is written again.
class FirstRunDefaults {
  public:
    // Returns true when it wrote the defaults, false when they were already there.
    static bool apply(PreferenceStore& prefs);
};

} // namespace woolly
