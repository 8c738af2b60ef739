/*
 * Fills the play button's caption from stored progress, reading it afresh each time the caption is
 * enabled.
 */
#include "game/home/NextLevelLabel.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

namespace woolly {

// Never gives less than 1: level 0 shows as 1. With crossed20 set, level 20 and displayLevel 23
// give 23.
int NextLevelLabel::levelShown(int level, int displayLevel, bool crossed20) {
    const int n = crossed20 ? displayLevel : level;
    return n < 1 ? 1 : n;
}

void NextLevelLabel::onEnable() {
    Text* text = object().get<Text>();
    if (!text) return;
    PreferenceStore& prefs = engine().prefs();
    const int n = levelShown(prefs.readInt(PrefKeys::Level), prefs.readInt(PrefKeys::DisplayLevelInt),
                             prefs.readString(PrefKeys::IsCrossed20) == PrefKeys::Yes);
    text->setTextKey("home.level_n", {std::to_string(n)});
}

} // namespace woolly
