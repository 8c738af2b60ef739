#include "game/state/FirstRunDefaults.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"

#include <algorithm>

namespace woolly {

bool FirstRunDefaults::apply(PreferenceStore& prefs) {
    PreferenceStore::Transaction unit(prefs);
    const bool first = prefs.readInt(PrefKeys::DefaultPref) == 0;
    // Once written, a default is only written again where its key went missing (an entry the
    // store set aside as damaged), so that the game never runs without a level or a sheep.
    const std::vector<PrefEntry> stored = first ? std::vector<PrefEntry>{} : prefs.entries();
    auto wanted = [&](const std::string& key) {
        return first ||
               std::none_of(stored.begin(), stored.end(), [&](const PrefEntry& e) { return e.key == key; });
    };
    for (const char* setting : {PrefKeys::SoundPref, PrefKeys::MusicPref, PrefKeys::HapticPref})
        if (wanted(setting)) prefs.writeInt(setting, 1);
    if (wanted(PrefKeys::sheep(1))) prefs.writeString(PrefKeys::sheep(1), PrefKeys::Owned);
    if (wanted(PrefKeys::CurrentSheep)) prefs.writeString(PrefKeys::CurrentSheep, PrefKeys::sheep(1));
    if (wanted(PrefKeys::Level)) prefs.writeInt(PrefKeys::Level, 1);
    if (first) prefs.writeInt(PrefKeys::DefaultPref, 1);
    return first;
}

} // namespace woolly
