/*
 * Keeps the player's level progress in the preference store and picks levels once the first twenty
 * are done. recordClear raises the counters, and drawLevel uses the display level it stored to
 * choose a range and draw an unused level from it.
 */
#include "game/play/LevelOrder.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

#include <vector>

namespace woolly {

LevelOrder::Range LevelOrder::rangeFor(int displayLevel) {
    if (displayLevel >= 21 && displayLevel <= 24) return {5, 13};
    if (displayLevel >= 26 && displayLevel <= 29) return {15, 20};
    // Covers 25 as well as 30 and above.
    return {5, 20};
}

int LevelOrder::drawLevel(PreferenceStore& prefs, Random& random) {
    // A new cycle's marks and the drawn level's mark are saved together.
    PreferenceStore::Transaction unit(prefs);
    const Range range = rangeFor(prefs.readInt(PrefKeys::DisplayLevelInt));
    std::vector<int> candidates;
    for (int n = range.first; n <= range.last; ++n)
        if (prefs.readInt(PrefKeys::usedLevel(n)) == 0) candidates.push_back(n);
    // With the whole range used up, only its own marks are reset; levels outside it keep theirs.
    // The level just played can be drawn again.
    if (candidates.empty()) {
        for (int n = range.first; n <= range.last; ++n) {
            prefs.writeInt(PrefKeys::usedLevel(n), 0);
            candidates.push_back(n);
        }
    }
    const int pick =
        candidates[static_cast<std::size_t>(random.range(0, static_cast<int>(candidates.size())))];
    prefs.writeInt(PrefKeys::usedLevel(pick), 1);
    return pick;
}

void LevelOrder::recordClear(PreferenceStore& prefs, int buildIndex) {
    // One unit: a level marked cleared with "Level" not raised could never raise it again.
    PreferenceStore::Transaction unit(prefs);
    // From here on repeated clears count too.
    if (prefs.readString(PrefKeys::IsCrossed20) == PrefKeys::Yes) {
        prefs.writeInt(PrefKeys::DisplayLevelInt, satAdd(prefs.readInt(PrefKeys::DisplayLevelInt), 1));
        return;
    }
    const std::string mark = PrefKeys::levelCleared(buildIndex);
    if (prefs.readInt(mark) == 1) return; // a level cleared before changes nothing
    prefs.writeInt(mark, 1);
    int level = prefs.readInt(PrefKeys::Level);
    if (level <= 20) {
        prefs.writeInt(PrefKeys::Level, ++level);
        prefs.writeInt(PrefKeys::DisplayLevelInt, level);
    }
    // Clearing at level 20 raises it to 21 and switches to drawn levels.
    if (level == 21) prefs.writeString(PrefKeys::IsCrossed20, PrefKeys::Yes);
}

} // namespace woolly
