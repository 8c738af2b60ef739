/*
 * Rebuilds the caption from the stored progress each time the object is enabled, and does nothing
 * if the object has no Text.
 */
#include "game/home/NextLevelLabel.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace woolly {

std::string NextLevelLabel::captionFor(int level, int displayLevel, bool crossed20) {
    const int n = crossed20 ? displayLevel : level;
    // A stored level of 0 is raised to 1, so the lowest caption is "Level 1".
    return "Level " + std::to_string(n < 1 ? 1 : n);
}

void NextLevelLabel::onEnable() {
    Text* text = object().get<Text>();
    if (!text) return;
    PreferenceStore& prefs = engine().prefs();
    text->setText(captionFor(prefs.readInt(PrefKeys::Level), prefs.readInt(PrefKeys::DisplayLevelInt),
                             prefs.readString(PrefKeys::IsCrossed20) == PrefKeys::Yes));
}

} // namespace woolly
