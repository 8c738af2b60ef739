#include "game/state/FirstRunDefaults.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"

namespace woolly {

bool FirstRunDefaults::apply(PreferenceStore& prefs) {
    if (prefs.readInt(PrefKeys::DefaultPref) != 0) return false;
    // One write of all of them (one sync on disk): a kill leaves none or every one, the mark
    // that they are written included.
    prefs.writeAll({PrefEntry::ofInt(PrefKeys::SoundPref, 1), PrefEntry::ofInt(PrefKeys::MusicPref, 1),
                    PrefEntry::ofInt(PrefKeys::HapticPref, 1),
                    PrefEntry::ofString(PrefKeys::sheep(1), PrefKeys::Owned),
                    PrefEntry::ofString(PrefKeys::CurrentSheep, PrefKeys::sheep(1)),
                    PrefEntry::ofInt(PrefKeys::Level, 1), PrefEntry::ofInt(PrefKeys::DefaultPref, 1)});
    return true;
}

} // namespace woolly
