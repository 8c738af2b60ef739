#pragma once

#include <string>

namespace woolly {

// Every key the game keeps in the preference store, by its exact string. Nothing else of the
// game survives a restart.
struct PrefKeys {
    // Settings: integers, 1 on and 0 off.
    static constexpr const char* DefaultPref = "DefaultPref"; // 1 once the first-run defaults are written
    static constexpr const char* SoundPref = "SoundPref";
    static constexpr const char* MusicPref = "MusicPref";
    static constexpr const char* HapticPref = "HapticPref";
    // The language the player chose in the settings (a code: "en", "pt-BR", "zh-Hans"); missing
    // until a choice is made, and then the device's language is used.
    static constexpr const char* Language = "Language";
    // Progress.
    static constexpr const char* Level = "Level";                     // highest playable level, 1..21
    static constexpr const char* DisplayLevelInt = "DisplayLevelInt"; // level number shown to the player
    static constexpr const char* IsCrossed20 = "IsCrossed20";         // "Yes" once level 20 is cleared
    static constexpr const char* ClearInter = "ClearInter";           // moves to a next level so far
    // Wallet and rewards.
    static constexpr const char* Coins = "Coins";
    static constexpr const char* GiftFill = "GiftFill";   // float, in quarters
    static constexpr const char* SheepGift = "SheepGift"; // sheep handed out by the gift box, 0..3
    static constexpr const char* CurrentSheep = "CurrentSheep";
    // An integer that nothing writes; when non-zero the earned-reward handler copies it into MusicPref.
    static constexpr const char* AdMusic = "admusic";

    // String values with a meaning.
    static constexpr const char* Owned = "IsAvailable";
    static constexpr const char* Yes = "Yes";

    // Key families.
    static std::string sheep(int number) { return "Sheep" + std::to_string(number); }
    static std::string sheepOfItem(const std::string& itemName) { return "Sheep" + itemName; }
    static std::string rewardAdCount(const std::string& itemName) { return "RewardAdCount" + itemName; }
    static std::string levelCleared(int buildIndex) { return "LevelABC" + std::to_string(buildIndex); }
    static std::string usedLevel(int level) { return "UsedPref" + std::to_string(level); }
};

} // namespace woolly
