#include "game/state/FirstRunDefaults.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"

namespace woolly {

bool FirstRunDefaults::apply(PreferenceStore& prefs) {
    if (prefs.readInt(PrefKeys::DefaultPref) != 0) return false;
    prefs.writeInt(PrefKeys::SoundPref, 1);
    prefs.writeInt(PrefKeys::MusicPref, 1);
    prefs.writeInt(PrefKeys::HapticPref, 1);
    prefs.writeString(PrefKeys::sheep(1), PrefKeys::Owned);
    prefs.writeString(PrefKeys::CurrentSheep, PrefKeys::sheep(1));
    prefs.writeInt(PrefKeys::Level, 1);
    prefs.writeInt(PrefKeys::DefaultPref, 1);
    return true;
}

} // namespace woolly
