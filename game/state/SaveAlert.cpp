/*
 * Checks the preference store on each frame and raises at most one of two pop-ups, the damage one
 * ahead of the saving one. Each has a flag that is set before it is raised and never cleared, so a
 * closed pop-up does not come back. The damage message starts from the keys set aside: each is
 * sorted into a part of the progress, repeats are dropped and the rest is joined into one phrase.
 * While that pop-up is open, a changed language serial has the phrase built again.
 */
#include "game/state/SaveAlert.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Texts.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <vector>

namespace woolly {

namespace {

bool startsWith(const std::string& key, const char* prefix) {
    return key.rfind(prefix, 0) == 0;
}

// The key of what a store key means to the player.
const char* partOfProgress(const std::string& key) {
    if (key == PrefKeys::Coins) return "save.part_coins";
    if (key == PrefKeys::Level || key == PrefKeys::DisplayLevelInt || key == PrefKeys::IsCrossed20 ||
        startsWith(key, "LevelABC") || startsWith(key, "UsedPref"))
        return "save.part_levels";
    if (key == PrefKeys::CurrentSheep || key == PrefKeys::SheepGift || startsWith(key, "Sheep") ||
        startsWith(key, "RewardAdCount"))
        return "save.part_sheep";
    if (key == PrefKeys::GiftFill) return "save.part_gift";
    if (key == PrefKeys::SoundPref || key == PrefKeys::MusicPref || key == PrefKeys::HapticPref ||
        key == PrefKeys::AdMusic)
        return "save.part_settings";
    return "save.part_other";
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

std::string SaveAlert::damagedParts(const PrefDamage& damage, const Texts& texts) {
    std::vector<std::string> parts;
    for (const std::string& key : damage.keys) {
        const std::string part = texts.text(partOfProgress(key));
        // The words are compared, not the keys, so two marks such as "LevelABC3" and "UsedPref3"
        // name the levels once.
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
    }
    // "a, b and c": the last two joined by the language's "and", the others put before them.
    if (parts.empty()) return "";
    std::string list = parts.back();
    // With parts a, b and c the list starts as c: i = 1 joins b to it through "save.list_two",
    // then i = 0 puts a before that through "save.list_more". A single part skips the loop and
    // stands alone.
    for (std::size_t i = parts.size() - 1; i-- > 0;)
        list = texts.format(i + 2 == parts.size() ? "save.list_two" : "save.list_more", {parts[i], list});
    return list;
}

void SaveAlert::onFrame() {
    PreferenceStore& prefs = engine().prefs();
    if (!toldDamage_ && prefs.damage().any()) {
        toldDamage_ = true;
        tellDamage(prefs.damage());
        if (GameObject* pop = DamagedPop.get()) pop->setActive(true);
        return;
    }
    // One pop-up at a time: saving is off is told once the damage has been seen.
    if (GameObject* damaged = DamagedPop.get(); damaged && damaged->activeSelf()) {
        // The list of parts is words put into the message: said again in a new language.
        if (damageToldIn_ != engine().texts().serial()) tellDamage(prefs.damage());
        return;
    }
    if (told_ || prefs.saveProblem().empty()) return;
    told_ = true;
    // Only a store held elsewhere changes the message; for any other problem the text that Message
    // already has stays.
    if (prefs.heldElsewhere())
        if (Text* text = Message.get()) text->setTextKey("save.elsewhere");
    if (GameObject* pop = Pop.get()) pop->setActive(true);
}

void SaveAlert::tellDamage(const PrefDamage& damage) {
    // Noted before the null check, so that without a message text the serial still matches and
    // onFrame does not call this again on every frame.
    damageToldIn_ = engine().texts().serial();
    Text* text = DamagedMessage.get();
    if (!text) return;
    if (damage.wholeStore)
        text->setTextKey("save.damaged_whole");
    else
        text->setTextKey("save.damaged_part", {damagedParts(damage, engine().texts())});
}

void SaveAlert::OnOk() {
    if (GameObject* pop = Pop.get()) pop->setActive(false);
}

void SaveAlert::OnDamagedOk() {
    if (GameObject* pop = DamagedPop.get()) pop->setActive(false);
}

} // namespace woolly
