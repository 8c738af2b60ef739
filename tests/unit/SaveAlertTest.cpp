#include "game/state/SaveAlert.h"

#include "platform/PreferenceStore.h"
#include "platform/data/TextTable.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace woolly {
namespace {

// The damaged pop-up names the parts of the progress that were set aside in the player's own
// words, joined the way the language lists things.
TEST(SaveAlert, NamesTheDamagedPartsInTheRunsLanguage) {
    TextTable table;
    std::string problem;
    ASSERT_TRUE(table.loadFile(std::filesystem::path(WOOLLY_ASSET_DIR) / "texts" / "texts.json", "texts.json",
                               &problem))
        << problem;
    struct Case {
        const char* language;
        std::vector<std::string> keys;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"en", {"Coins"}, "your coins"},
        {"en", {"Coins", "Level", "LevelABC3"}, "your coins and your levels"},
        {"en",
         {"GiftFill", "Sheep2", "MusicPref", "SomethingElse"},
         "your gift meter, your sheep, your settings and a few small details"},
        {"de", {"Coins", "Level"}, "deine Münzen und deine Level"},
        {"ja", {"Coins", "Level", "CurrentSheep"}, "コイン、レベルとヒツジ"},
        {"zh-Hans", {"Coins", "GiftFill"}, "金币和礼物进度条"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(table.setLanguage(c.language));
        PrefDamage damage;
        damage.keys = c.keys;
        EXPECT_EQ(SaveAlert::damagedParts(damage, table), c.expected);
    }
}

} // namespace
} // namespace woolly
