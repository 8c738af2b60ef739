/*
 * Steps through the table of languages one tap at a time; the text table holds the current
 * language, and the label is always drawn from there.
 */
#include "game/home/LanguageChoice.h"

#include "game/sound/SoundManager.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/data/TextTable.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace woolly {

void LanguageChoice::onEnable() {
    showName();
}

void LanguageChoice::showName() {
    // Each language by its own name, the same in every language ("language.de": "Deutsch").
    if (Text* label = Label.get()) label->setTextKey("language." + engine().texts().language());
}

// A current code that is not in the table, or is its last entry, leads to the first entry. The
// language is set before showName runs, because showName reads it back from the text table.
void LanguageChoice::Next() {
    const auto all = TextTable::languages();
    const std::string& now = engine().texts().language();
    auto at =
        std::find_if(all.begin(), all.end(), [&](const TextTable::Language& l) { return now == l.code; });
    const TextTable::Language& next = at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1);
    if (auto sounds = engine().findAllByType<SoundManager>(); !sounds.empty()) sounds.front()->onButtinTap();
    engine().texts().setLanguage(next.code);
    engine().prefs().writeString(PrefKeys::Language, next.code);
    showName();
}

} // namespace woolly
