// The stored progress is ranged by the number of levels of the catalogue: "Level" runs to one
// past the last level, the marks "LevelABC" + n and "UsedPref" + n name levels 1 to the last,
// and what saved data of the twenty levels holds stays good.
#include "game/state/PrefRules.h"

#include <gtest/gtest.h>
#include <map>

using namespace woolly;

namespace {

PrefEntry intEntry(const std::string& key, std::int32_t value) {
    PrefEntry e;
    e.key = key;
    e.type = PrefType::Int;
    e.intValue = value;
    return e;
}

} // namespace

TEST(PrefRules, TheProgressKeysAreRangedByTheNumberOfLevels) {
    struct Case {
        int levels;
        std::string key;
        std::int32_t value;
        std::int32_t storedLevel; // "Level" beside it; 0: none stored
        std::string problem;      // "" when the entry is kept
    };
    const std::vector<Case> cases = {
        // Twenty levels: the saved data of the game as it always was.
        {20, "Level", 21, 0, ""},
        {20, "Level", 22, 0, "holds 22, outside its range 1 to 21"},
        {20, "LevelABC20", 1, 21, ""},
        {20, "UsedPref20", 1, 21, ""},
        {20, "UsedPref5", 0, 21, ""},
        {20, "UsedPref21", 1, 21, "marks level 21, where the levels are 1 to 20"},
        {20, "LevelABC21", 0, 21, "marks level 21, where the levels are 1 to 20"},
        {20, "UsedPref0", 0, 21, "marks level 0, where the levels are 1 to 20"},
        // Twenty-one levels: the 21st is a level like the others.
        {21, "Level", 22, 0, ""},
        {21, "Level", 23, 0, "holds 23, outside its range 1 to 22"},
        {21, "LevelABC21", 1, 22, ""},
        {21, "LevelABC21", 1, 21, "marks a level cleared that \"Level\" 21 has not passed"},
        {21, "UsedPref21", 1, 22, ""},
        // A catalogue of a hundred and more: marks of three digits are levels too.
        {150, "LevelABC120", 1, 151, ""},
        {150, "UsedPref150", 1, 151, ""},
        {150, "UsedPref99999999999", 1, 151, "marks level 99999999999, where the levels are 1 to 150"},
    };
    for (const Case& c : cases) {
        std::map<std::string, PrefEntry> stored;
        if (c.storedLevel) stored["Level"] = intEntry("Level", c.storedLevel);
        const PrefLookup lookup = [&stored](const std::string& key) -> const PrefEntry* {
            auto it = stored.find(key);
            return it == stored.end() ? nullptr : &it->second;
        };
        EXPECT_EQ(PrefRules::forLevels(c.levels)(intEntry(c.key, c.value), lookup), c.problem)
            << c.levels << " levels, " << c.key << " = " << c.value;
    }
}
