#include "game/state/Switches.h"

#include "platform/PreferenceStore.h"

namespace woolly {

void Switches::flip(PreferenceStore& prefs, const char* key) {
    const int value = prefs.readInt(key);
    if (value == 1)
        prefs.writeInt(key, 0);
    else if (value == 0)
        prefs.writeInt(key, 1);
}

} // namespace woolly
