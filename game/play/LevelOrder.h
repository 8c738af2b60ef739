#pragma once

namespace woolly {

class LevelCatalogue;
class PreferenceStore;
class Random;

// Which level comes next once the last level of the level catalogue (assets/build.json) has
// been cleared, and the progress written at each clear. Shared by the level flow and the home
// screen's play button. ("IsCrossed20" keeps its name whatever the number of levels: it says
// the last level has been cleared.)
class LevelOrder {
  public:
    // Draws the next level from the catalogue's range for "DisplayLevelInt", skipping levels
    // already served in this cycle ("UsedPref" + n); a used-up range starts a new cycle. Marks
    // the pick.
    static int drawLevel(const LevelCatalogue& levels, PreferenceStore& prefs, Random& random);
    // The progress of a level clear: before the last level is crossed, the first clear of a
    // build index raises "Level" and "DisplayLevelInt" (and sets "IsCrossed20" once "Level" is
    // one past the last level); after it, every clear raises "DisplayLevelInt".
    static void recordClear(const LevelCatalogue& levels, PreferenceStore& prefs, int buildIndex);
};

} // namespace woolly
