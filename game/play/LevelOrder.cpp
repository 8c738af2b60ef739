#include "game/play/LevelOrder.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/data/LevelCatalogue.h"

#include <vector>

namespace woolly {

int LevelOrder::drawLevel(const LevelCatalogue& levels, PreferenceStore& prefs, Random& random) {
    // A new cycle's marks and the drawn level's mark are saved together.
    PreferenceStore::Transaction unit(prefs);
    const LevelCatalogue::Range range = levels.drawRange(prefs.readInt(PrefKeys::DisplayLevelInt));
    if (range.empty()) return 0; // a catalogue without levels: nothing to draw
    std::vector<int> candidates;
    for (int n = range.first; n <= range.last; ++n)
        if (prefs.readInt(PrefKeys::usedLevel(n)) == 0) candidates.push_back(n);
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

void LevelOrder::recordClear(const LevelCatalogue& levels, PreferenceStore& prefs, int buildIndex) {
    // One unit: a level marked cleared with "Level" not raised could never raise it again.
    PreferenceStore::Transaction unit(prefs);
    if (prefs.readString(PrefKeys::IsCrossed20) == PrefKeys::Yes) {
        prefs.writeInt(PrefKeys::DisplayLevelInt, satAdd(prefs.readInt(PrefKeys::DisplayLevelInt), 1));
        return;
    }
    const std::string mark = PrefKeys::levelCleared(buildIndex);
    if (prefs.readInt(mark) == 1) return; // a level cleared before changes nothing
    prefs.writeInt(mark, 1);
    int level = prefs.readInt(PrefKeys::Level);
    if (level <= levels.count()) {
        prefs.writeInt(PrefKeys::Level, ++level);
        prefs.writeInt(PrefKeys::DisplayLevelInt, level);
    }
    if (level == levels.count() + 1) prefs.writeString(PrefKeys::IsCrossed20, PrefKeys::Yes);
}

} // namespace woolly
