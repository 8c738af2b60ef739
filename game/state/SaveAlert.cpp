#include "game/state/SaveAlert.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <vector>

namespace woolly {

namespace {

bool startsWith(const std::string& key, const char* prefix) {
    return key.rfind(prefix, 0) == 0;
}

// What a key means to the player.
const char* partOfProgress(const std::string& key) {
    if (key == PrefKeys::Coins) return "your coins";
    if (key == PrefKeys::Level || key == PrefKeys::DisplayLevelInt || key == PrefKeys::IsCrossed20 ||
        startsWith(key, "LevelABC") || startsWith(key, "UsedPref"))
        return "your levels";
    if (key == PrefKeys::CurrentSheep || key == PrefKeys::SheepGift || startsWith(key, "Sheep") ||
        startsWith(key, "RewardAdCount"))
        return "your sheep";
    if (key == PrefKeys::GiftFill) return "your gift meter";
    if (key == PrefKeys::SoundPref || key == PrefKeys::MusicPref || key == PrefKeys::HapticPref ||
        key == PrefKeys::AdMusic)
        return "your settings";
    return "a few small details";
}

} // namespace

void SaveAlert::bind(ComponentRegistry& registry) {
    registry.add<SaveAlert>("SaveAlert")
        .field("Pop", &SaveAlert::Pop)
        .field("Message", &SaveAlert::Message)
        .field("DamagedPop", &SaveAlert::DamagedPop)
        .field("DamagedMessage", &SaveAlert::DamagedMessage)
        .op("OnOk", &SaveAlert::OnOk)
        .op("OnDamagedOk", &SaveAlert::OnDamagedOk);
}

std::string SaveAlert::damageMessage(const PrefDamage& damage) {
    if (damage.wholeStore)
        return "Your saved progress was damaged and could not be read, so the game starts afresh. "
               "The damaged save is kept on this device.";
    std::vector<std::string> parts;
    for (const std::string& key : damage.keys) {
        const std::string part = partOfProgress(key);
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
    }
    std::string list;
    for (std::size_t i = 0; i < parts.size(); ++i)
        list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return "A part of your saved progress was damaged: " + list +
           ". That part starts afresh; everything else was kept.";
}

void SaveAlert::onFrame() {
    PreferenceStore& prefs = engine().prefs();
    if (!toldDamage_ && prefs.damage().any()) {
        toldDamage_ = true;
        if (Text* text = DamagedMessage.get()) text->setText(damageMessage(prefs.damage()));
        if (GameObject* pop = DamagedPop.get()) pop->setActive(true);
        return;
    }
    // One pop-up at a time: saving is off is told once the damage has been seen.
    if (GameObject* damaged = DamagedPop.get(); damaged && damaged->activeSelf()) return;
    if (told_ || prefs.saveProblem().empty()) return;
    told_ = true;
    if (prefs.heldElsewhere())
        if (Text* text = Message.get())
            text->setText("The game is already open in another window. Play on here: what you earn in this "
                          "window is not saved.");
    if (GameObject* pop = Pop.get()) pop->setActive(true);
}

void SaveAlert::OnOk() {
    if (GameObject* pop = Pop.get()) pop->setActive(false);
}

void SaveAlert::OnDamagedOk() {
    if (GameObject* pop = DamagedPop.get()) pop->setActive(false);
}

} // namespace woolly
