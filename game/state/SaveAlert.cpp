/*
 * Polls the store each frame until it reports a save problem, then shows the pop-up a single time.
 */
#include "game/state/SaveAlert.h"

#include "platform/PreferenceStore.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace woolly {

void SaveAlert::bind(ComponentRegistry& registry) {
    registry.add<SaveAlert>("SaveAlert").field("Pop", &SaveAlert::Pop).op("OnOk", &SaveAlert::OnOk);
}

void SaveAlert::onFrame() {
    if (told_ || engine().prefs().saveProblem().empty()) return;
    // Stays set, so a lasting problem does not reopen the pop-up after OK.
    told_ = true;
    if (GameObject* pop = Pop.get()) pop->setActive(true);
}

void SaveAlert::OnOk() {
    if (GameObject* pop = Pop.get()) pop->setActive(false);
}

} // namespace woolly
