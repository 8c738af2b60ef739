#pragma once

#include "platform/PreferenceStore.h"

#include <string>

namespace woolly {

// What each stored key may hold. A value outside its key's range (a "Level" of 2147483647,
// negative coins, a gift meter between its quarters, a "CurrentSheep" the player does not own,
// a "LevelABC" mark on a level "Level" has not passed) is no state the game can reach; the
// store sets such an entry aside when it opens, as it does a damaged one, and the key reads
// as never written. The progress keys are ranged by the number of levels of the level
// catalogue: "Level" runs from 1 to one past the last level, the marks "LevelABC" + n and
// "UsedPref" + n name levels 1 to the last.
class PrefRules {
  public:
    // The fullest gift meter a store may hold: full, and a quarter more from a clear whose gift
    // was left unanswered (the meter goes no further).
    static constexpr float kGiftFillMost = 1.25f;

    // "" when the entry is one the game of `levelCount` levels can have written beside the
    // other stored entries, else what is wrong with it.
    static std::string check(const PrefEntry& entry, const PrefLookup& stored, int levelCount);
    // The store's check for a game of `levelCount` levels.
    static PrefCheck forLevels(int levelCount);
};

} // namespace woolly
