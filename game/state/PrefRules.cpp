#include "game/state/PrefRules.h"

#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/data/TextTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace woolly {

namespace {

constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();

struct IntRule {
    std::int32_t min, max;
};

bool digitsOnly(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The key must be longer than the prefix. With `numbered` the rest must be digits, so "Sheep12" is
// in the "Sheep" family and "SheepGift" is not.
bool family(const std::string& key, std::string_view prefix, bool numbered) {
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return false;
    return !numbered || digitsOnly(std::string_view(key).substr(prefix.size()));
}

// The integer keys and their ranges (see PrefKeys); "Level" runs to one past the last level.
const IntRule* intRule(const std::string& key, const IntRule& kLevel) {
    static const IntRule kSwitch{0, 1}, kCount{0, kNoLimit}, kGifts{0, 3};
    if (key == PrefKeys::DefaultPref || key == PrefKeys::SoundPref || key == PrefKeys::MusicPref ||
        key == PrefKeys::HapticPref || key == PrefKeys::AdMusic)
        return &kSwitch;
    if (key == PrefKeys::Level) return &kLevel;
    if (key == PrefKeys::DisplayLevelInt || key == PrefKeys::Coins || key == PrefKeys::ClearInter)
        return &kCount;
    if (key == PrefKeys::SheepGift) return &kGifts;
    if (family(key, "LevelABC", true) || family(key, "UsedPref", true)) return &kSwitch;
    if (family(key, "RewardAdCount", false)) return &kCount;
    return nullptr;
}

bool isStringKey(const std::string& key) {
    return key == PrefKeys::CurrentSheep || key == PrefKeys::Language || key == PrefKeys::IsCrossed20 ||
           family(key, "Sheep", true);
}

const char* typeName(PrefType type) {
    return type == PrefType::Int ? "a whole number" : type == PrefType::Float ? "a number" : "text";
}

// The gift meter's steps: whole quarters from empty to full, and one quarter past full (a clear
// whose full meter's gift was never answered; the meter stops there).
bool giftMeterStep(float fill) {
    const float quarters = fill * 4;
    return fill <= PrefRules::kGiftFillMost && quarters == std::floor(quarters);
}

std::int32_t storedLevel(const PrefLookup& stored, const IntRule& levelRule) {
    const PrefEntry* level = stored ? stored(PrefKeys::Level) : nullptr;
    if (!level || level->type != PrefType::Int || level->intValue < levelRule.min ||
        level->intValue > levelRule.max)
        return 1;
    return level->intValue;
}

// The level a mark "LevelABC" + n or "UsedPref" + n names; 0 when its digits are no level (a
// number beyond any count of levels included).
std::int32_t markedLevel(const std::string& key, std::size_t prefixSize) {
    std::int32_t n = 0;
    const char* first = key.data() + prefixSize;
    const char* last = key.data() + key.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    return ec == std::errc() && end == last ? n : 0;
}

} // namespace

PrefCheck PrefRules::forLevels(int levelCount) {
    return [levelCount](const PrefEntry& entry, const PrefLookup& stored) {
        return check(entry, stored, levelCount);
    };
}

std::string PrefRules::check(const PrefEntry& entry, const PrefLookup& stored, int levelCount) {
    const std::int32_t levels = std::clamp(levelCount, 0, kNoLimit - 1);
    const IntRule levelRule{1, levels + 1};
    PrefType expected = PrefType::String;
    const IntRule* rule = intRule(entry.key, levelRule);
    if (rule)
        expected = PrefType::Int;
    else if (entry.key == PrefKeys::GiftFill)
        expected = PrefType::Float;
    else if (!isStringKey(entry.key))
        return {}; // a key the game does not know is kept as it is
    if (entry.type != expected)
        return std::string("holds ") + typeName(entry.type) + " where the game keeps " + typeName(expected);
    if (rule && (entry.intValue < rule->min || entry.intValue > rule->max)) {
        std::string range = std::to_string(rule->min) +
                            (rule->max == kNoLimit ? " or more" : " to " + std::to_string(rule->max));
        return "holds " + std::to_string(entry.intValue) + ", outside its range " + range;
    }
    if (entry.key == PrefKeys::Language && !TextTable::findLanguage(entry.stringValue))
        return "holds \"" + entry.stringValue + "\", not a language the game speaks";
    if (expected == PrefType::Float && !(std::isfinite(entry.floatValue) && entry.floatValue >= 0))
        return "holds " + std::to_string(entry.floatValue) + ", not a gift meter of 0 or more";
    if (expected == PrefType::Float && !giftMeterStep(entry.floatValue))
        return "holds " + std::to_string(entry.floatValue) +
               ", not a gift meter step (whole quarters up to 1.25)";
    // The marks name levels of the catalogue.
    const bool clearMark = family(entry.key, "LevelABC", true),
               drawMark = family(entry.key, "UsedPref", true);
    if (clearMark || drawMark) {
        const std::int32_t n = markedLevel(entry.key, 8);
        if (n < 1 || n > levels)
            return "marks level " + entry.key.substr(8) + ", where the levels are 1 to " +
                   std::to_string(levels);
    }
    // A level's first clear marks it and raises "Level" past it, so a mark lies below "Level".
    if (clearMark && entry.intValue == 1) {
        const std::int32_t level = storedLevel(stored, levelRule);
        if (markedLevel(entry.key, 8) >= level)
            return "marks a level cleared that \"Level\" " + std::to_string(level) + " has not passed";
    }
    // The sheep that walks is always one the player owns.
    if (entry.key == PrefKeys::CurrentSheep) {
        const PrefEntry* sheep =
            family(entry.stringValue, "Sheep", true) && stored ? stored(entry.stringValue) : nullptr;
        if (!sheep || sheep->type != PrefType::String || sheep->stringValue != PrefKeys::Owned)
            return "names \"" + entry.stringValue + "\", a sheep the player does not own";
    }
    return {};
}

} // namespace woolly
