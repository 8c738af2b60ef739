#pragma once

namespace woolly {

class PreferenceStore;
class Random;

// Which level comes next once level 20 has been cleared, and the progress written at each
// clear. Shared by the level flow and the home screen's play button.
class LevelOrder {
  public:
    struct Range {
        int first;
        int last;
    };
    // The levels drawn from for a displayed level number: 21-24 draw from 5-13, 26-29 from
    // 15-20, any other number from 5-20.
    static Range rangeFor(int displayLevel);
    // Draws the next level from the range of "DisplayLevelInt", skipping levels already served
    // in this cycle ("UsedPref" + n); a used-up range starts a new cycle. Marks the pick.
    static int drawLevel(PreferenceStore& prefs, Random& random);
    // The progress of a level clear: before level 20 is crossed, the first clear of a build
    // index raises "Level" and "DisplayLevelInt" (and sets "IsCrossed20" at 21); after it,
    // every clear raises "DisplayLevelInt".
    static void recordClear(PreferenceStore& prefs, int buildIndex);
};

} // namespace woolly
