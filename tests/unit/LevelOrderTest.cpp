// The level order after level 20 and the progress written at each clear, with the game's level
// catalogue (assets/build.json).
#include "game/play/LevelOrder.h"

#include "platform/core/MemoryPreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/data/LevelCatalogue.h"

#include <gtest/gtest.h>
#include <set>

using namespace woolly;

namespace {

// The file is read on the first call and kept for the rest of the run, so the tests share one
// catalogue and the returned reference stays valid.
const LevelCatalogue& shipped() {
    static const LevelCatalogue levels =
        LevelCatalogue::fromFile(std::string(WOOLLY_ASSET_DIR) + "/build.json", "build.json");
    return levels;
}

} // namespace

TEST(LevelOrder, RangesFollowTheDisplayedLevelNumber) {
    // The numbers below are written for a catalogue of 20 levels that loads without problems;
    // stopping here keeps a bad build file from showing up as wrong ranges.
    ASSERT_EQ(shipped().problems(), std::vector<std::string>{});
    ASSERT_EQ(shipped().count(), 20);
    struct Case {
        int display, first, last;
    };
    // The values sit on both sides of each change: 20 and 21, 24 and 25, 25 and 26, 29 and 30.
    // Display number 25 falls between the two special ranges and gets 5 to 20 again.
    for (Case c : {Case{0, 5, 20}, Case{20, 5, 20}, Case{21, 5, 13}, Case{24, 5, 13}, Case{25, 5, 20},
                   Case{26, 15, 20}, Case{29, 15, 20}, Case{30, 5, 20}, Case{1000, 5, 20}}) {
        const auto r = shipped().drawRange(c.display);
        EXPECT_EQ(r.first, c.first) << c.display;
        EXPECT_EQ(r.last, c.last) << c.display;
    }
}

TEST(LevelOrder, DrawsNeverRepeatBeforeTheRangeIsUsedUp) {
    MemoryPreferenceStore prefs;
    // Display number 30 draws from 5 to 20, which is sixteen levels; 200 draws make twelve full
    // cycles and eight draws of a thirteenth.
    prefs.writeInt("DisplayLevelInt", 30);
    Random random(11);
    std::set<int> cycle;
    for (int i = 0; i < 200; ++i) {
        const int level = LevelOrder::drawLevel(shipped(), prefs, random);
        ASSERT_GE(level, 5);
        ASSERT_LE(level, 20);
        // Clearing before the insert lets a new cycle open with the level that closed the last
        // one, which is allowed.
        if (cycle.size() == 16) cycle.clear(); // a new cycle begins after all sixteen
        ASSERT_TRUE(cycle.insert(level).second) << "level " << level << " repeated at draw " << i;
        EXPECT_EQ(prefs.readInt("UsedPref" + std::to_string(level)), 1);
    }
}

TEST(LevelOrder, AUsedUpRangeIsResetAndOnlyItsOwnMarksChange) {
    MemoryPreferenceStore prefs;
    // Display number 27 draws from 15 to 20, and the loop marks all six as used, so the next draw
    // has to reset them first.
    prefs.writeInt("DisplayLevelInt", 27);
    for (int n = 15; n <= 20; ++n)
        prefs.writeInt("UsedPref" + std::to_string(n), 1);
    prefs.writeInt("UsedPref7", 1); // outside the range: left as it is
    Random random(2);
    const int pick = LevelOrder::drawLevel(shipped(), prefs, random);
    EXPECT_GE(pick, 15);
    EXPECT_LE(pick, 20);
    // Only the pick is marked afterwards: the reset comes before the draw's own mark, otherwise
    // the pick would read 0 too.
    for (int n = 15; n <= 20; ++n)
        EXPECT_EQ(prefs.readInt("UsedPref" + std::to_string(n)), n == pick ? 1 : 0);
    EXPECT_EQ(prefs.readInt("UsedPref7"), 1);
}

TEST(LevelOrder, ClearProgressBeforeAndAfterLevelTwentyIsCrossed) {
    MemoryPreferenceStore prefs;
    prefs.writeInt("Level", 1);
    LevelOrder::recordClear(shipped(), prefs, 1);
    EXPECT_EQ(prefs.readInt("Level"), 2);
    EXPECT_EQ(prefs.readInt("DisplayLevelInt"), 2);
    LevelOrder::recordClear(shipped(), prefs, 1); // again: nothing changes
    EXPECT_EQ(prefs.readInt("Level"), 2);
    EXPECT_EQ(prefs.readInt("DisplayLevelInt"), 2);

    // Only Level is moved on; DisplayLevelInt still holds 2. It must come out as 21, so before
    // crossing it follows the cleared level and is not merely raised by one.
    prefs.writeInt("Level", 20);
    LevelOrder::recordClear(shipped(), prefs, 20);
    EXPECT_EQ(prefs.readInt("Level"), 21);
    EXPECT_EQ(prefs.readInt("DisplayLevelInt"), 21);
    EXPECT_EQ(prefs.readString("IsCrossed20"), "Yes");

    // Now a repeated clear does count: two clears of level 5 take the display number from 21 to
    // 23, while Level stays at 21.
    LevelOrder::recordClear(shipped(), prefs, 5); // crossed: every clear counts one more
    LevelOrder::recordClear(shipped(), prefs, 5);
    EXPECT_EQ(prefs.readInt("DisplayLevelInt"), 23);
    EXPECT_EQ(prefs.readInt("Level"), 21);
    EXPECT_EQ(prefs.readInt("LevelABC5"), 0);
}
