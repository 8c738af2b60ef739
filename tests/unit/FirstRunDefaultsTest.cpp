// The first-run defaults: written once, in order, never over a player's changes.
#include "game/state/FirstRunDefaults.h"

#include "game/state/PrefKeys.h"
#include "platform/core/MemoryPreferenceStore.h"

#include <gtest/gtest.h>

using namespace woolly;

// The whole list of keys is compared, so a write that is extra, repeated or out of order fails as
// well as a missing one.
TEST(FirstRunDefaults, AFreshStoreGetsEveryDefaultWithDefaultPrefWrittenLast) {
    MemoryPreferenceStore prefs;
    std::vector<std::string> order;
    prefs.setWriteObserver([&](const PrefEntry& e) { order.push_back(e.key); });
    EXPECT_TRUE(FirstRunDefaults::apply(prefs));
    EXPECT_EQ(order, (std::vector<std::string>{"SoundPref", "MusicPref", "HapticPref", "Sheep1",
                                               "CurrentSheep", "Level", "DefaultPref"}));
    EXPECT_EQ(prefs.readInt("SoundPref"), 1);
    EXPECT_EQ(prefs.readString("Sheep1"), "IsAvailable");
    EXPECT_EQ(prefs.readString("CurrentSheep"), "Sheep1");
    EXPECT_EQ(prefs.readInt("Level"), 1);
    // Everything else starts missing.
    EXPECT_EQ(prefs.readInt("Coins"), 0);
    // A missing key reads as zero, so this read alone could not tell it from a stored 0; the list
    // of written keys above does.
    EXPECT_FLOAT_EQ(prefs.readFloat("GiftFill"), 0.0f);
    EXPECT_EQ(prefs.readString("IsCrossed20"), "");
}

TEST(FirstRunDefaults, ASecondRunWritesNothingEvenAfterASettingChanged) {
    MemoryPreferenceStore prefs;
    FirstRunDefaults::apply(prefs);
    // 0 differs from the default of 1, so a second run that wrote the default again would show in
    // the value too.
    prefs.writeInt("SoundPref", 0);
    int writes = 0;
    // Set only now, so that the count leaves out the first run's writes and the change of setting.
    prefs.setWriteObserver([&](const PrefEntry&) { ++writes; });
    EXPECT_FALSE(FirstRunDefaults::apply(prefs));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(prefs.readInt("SoundPref"), 0);
}

TEST(FirstRunDefaults, AKeyOfTheDefaultsThatWentMissingGetsItsDefaultAndNothingElseChanges) {
    MemoryPreferenceStore prefs;
    // Six of the seven default keys are stored and only Level is left out; the settings at 0 and
    // Sheep4 differ from their defaults, so overwriting them would show.
    prefs.writeInt("DefaultPref", 1);
    prefs.writeInt("SoundPref", 0);
    prefs.writeInt("MusicPref", 0);
    prefs.writeInt("HapticPref", 0);
    prefs.writeString("Sheep1", "IsAvailable");
    prefs.writeString("CurrentSheep", "Sheep4");
    std::vector<std::string> order;
    prefs.setWriteObserver([&](const PrefEntry& e) { order.push_back(e.key); });
    // False although Level gets written: with DefaultPref present the result does not report
    // whether a default was filled in.
    EXPECT_FALSE(FirstRunDefaults::apply(prefs));
    EXPECT_EQ(order, std::vector<std::string>{"Level"});
    EXPECT_EQ(prefs.readInt("Level"), 1);
    EXPECT_EQ(prefs.readInt("SoundPref"), 0);
    EXPECT_EQ(prefs.readString("CurrentSheep"), "Sheep4");
}

TEST(PrefKeys, FamiliesJoinPrefixAndNumberWithoutLeadingZeros) {
    EXPECT_EQ(PrefKeys::sheep(9), "Sheep9");
    // The number may come as text or as an int; both forms must give the same spelling, since
    // Sheep1 is also a key the defaults write.
    EXPECT_EQ(PrefKeys::sheepOfItem("3"), "Sheep3");
    EXPECT_EQ(PrefKeys::rewardAdCount("5"), "RewardAdCount5");
    EXPECT_EQ(PrefKeys::levelCleared(12), "LevelABC12");
    EXPECT_EQ(PrefKeys::usedLevel(15), "UsedPref15");
}
