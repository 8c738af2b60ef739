/*
 * Turns a stored 0 or 1 over and puts the matching picture on a button; each method reads the
 * store for itself and neither calls the other, so after a flip the old picture stays until show
 * runs.
 */
#include "game/state/Switches.h"

#include "platform/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace woolly {

void Switches::flip(PreferenceStore& prefs, const char* key) {
    const int value = prefs.readInt(key);
    if (value == 1)
        prefs.writeInt(key, 0);
    else if (value == 0)
        prefs.writeInt(key, 1);
}

void Switches::show(PreferenceStore& prefs, const char* key, Button* button, const SpriteRef& on,
                    const SpriteRef& off) {
    Image* image = button ? button->image() : nullptr;
    if (!image) return;
    const int value = prefs.readInt(key);
    if (value == 1)
        image->setSprite(on);
    else if (value == 0)
        image->setSprite(off);
}

} // namespace woolly
