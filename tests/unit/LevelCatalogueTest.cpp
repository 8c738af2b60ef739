// The level catalogue of assets/build.json: the levels of the build order and the draws after
// the last one. A build file whose draws cannot be used, or a level no player can reach (the
// grid and Next load level n as the scene "Level" + n at build index n), is one line naming
// the file and the place.
#include "platform/data/LevelCatalogue.h"

#include "tests/unit/CommandTestSupport.h"
#include "tests/unit/PreferenceStoreTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace woolly;
namespace fs = std::filesystem;

namespace {

// A build file of the order "_Home" + `levels` and the given draws (none when empty).
std::string buildFile(const std::vector<std::string>& levels, const std::string& draws) {
    // "_Home" takes build index 0, so that the first name given lands at index 1: for Level1 and
    // Level2 the order is "_Home", "Level1", "Level2", with level n at index n.
    std::string order = "\"_Home\"";
    for (const std::string& l : levels)
        order += ", \"" + l + "\"";
    // The draws go in as raw JSON, so a case can hand over the wrong kind of value, such as "{}".
    // An empty string leaves the key out altogether, which is a different problem with its own
    // message.
    return "{\"order\": [" + order + "], \"persistent\": []" +
           (draws.empty() ? "" : ", \"draws\": " + draws) + "}";
}

// Counts from 1 because index 0 belongs to "_Home"; levelsTo(3) gives Level1, Level2, Level3, and
// 0 gives an empty list.
std::vector<std::string> levelsTo(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i)
        out.push_back("Level" + std::to_string(i));
    return out;
}

// Draws that fit three levels: the numbers shown start at 4, one past the last level, both ranges
// stay within 1 to 3, and the last draw has no "shown". Cases about the order or the scene files
// use them so that the draws add no line of their own.
const std::string kDraws = R"([{"shown": [4, 5], "levels": [1, 2]}, {"levels": [1, 3]}])";

// Handed to unreachable() as the way to turn a scene's name into the path its message begins with.
std::string sceneFile(const std::string& scene) {
    return "assets/scenes/" + scene + ".json";
}

} // namespace

TEST(LevelCatalogue, EachUnusableDrawOrUnreachableLevelIsOneLineWithItsPlace) {
    struct Case {
        const char* what;
        std::vector<std::string> order;
        std::string draws;
        // Plain names, so no scene file has to exist on disk. "_Splash" in the sound case shows
        // that a scene which is not a level may stay out of the order.
        std::vector<std::string> scenes; // the scene files there are
        // Whole lines in the order they are reported: those of problems() first, then those of
        // unreachable().
        std::vector<std::string> expected;
    };
    const std::vector<std::string> three = levelsTo(3);
    const std::vector<Case> cases = {
        {"a sound catalogue", three, kDraws, {"_Home", "Level1", "Level2", "Level3", "_Splash"}, {}},
        {"a level scene the order does not list",
         three,
         kDraws,
         {"_Home", "Level1", "Level2", "Level3", "Level4"},
         {"assets/scenes/Level4.json: level 4 cannot be reached: the build order (build.json /order) lists "
          "levels 1 to 3, and the level grid and Next reach those only"}},
        {"a level at another level's index",
         {"Level1", "Level3", "Level2"},
         kDraws,
         {"_Home", "Level1", "Level2", "Level3"},
         {"build.json: /order/2: \"Level3\" cannot be reached: build index 2 is level 2, which the level "
          "grid "
          "and the draws load as \"Level2\"",
          "build.json: /order/3: \"Level2\" cannot be reached: build index 3 is level 3, which the level "
          "grid "
          "and the draws load as \"Level3\""}},
        {"a level without its scene file",
         three,
         kDraws,
         {"_Home", "Level1", "Level3"},
         {"build.json: /order/2: \"Level2\" has no scene file: its button on the level grid would load "
          "nothing"}},
        {"no draws",
         three,
         "",
         {"_Home", "Level1", "Level2", "Level3"},
         {"build.json: /draws: missing: the levels drawn from once the last level is cleared"}},
        {"draws that are no list",
         three,
         "{}",
         {"_Home", "Level1", "Level2", "Level3"},
         {"build.json: /draws: expected a list of draws, the last one without \"shown\""}},
        {"a draw of a level past the last",
         three,
         R"([{"levels": [2, 4]}])",
         {"_Home", "Level1", "Level2", "Level3"},
         {"build.json: /draws/0/levels: levels 2 to 4, where the levels are 1 to 3"}},
        {"a draw whose levels are no range",
         three,
         R"([{"levels": [3, 1]}])",
         {"_Home", "Level1", "Level2", "Level3"},
         {"build.json: /draws/0/levels: expected [first, last], whole numbers with first <= last"}},
        {"numbers shown that a level still has",
         three,
         R"([{"shown": [3, 5], "levels": [1, 2]}, {"levels": [1, 3]}])",
         {"_Home", "Level1", "Level2", "Level3"},
         {"build.json: /draws/0/shown: numbers 3 to 5, where the numbers shown after the last level start at "
          "4"}},
        {"a last draw that leaves numbers without a draw",
         three,
         R"([{"shown": [4, 5], "levels": [1, 2]}])",
         {"_Home", "Level1", "Level2", "Level3"},
         {"build.json: /draws/0/shown: the last draw has no \"shown\": it takes every other number"}},
        {"a draw for every number before the last",
         three,
         R"([{"levels": [1, 2]}, {"levels": [1, 3]}])",
         {"_Home", "Level1", "Level2", "Level3"},
         {"build.json: /draws/0: only the last draw goes without \"shown\""}},
        {"a key a draw does not have",
         three,
         R"([{"levels": [1, 3], "weight": 2}])",
         {"_Home", "Level1", "Level2", "Level3"},
         {"build.json: /draws/0/weight: unknown key \"weight\" in a draw"}},
    };
    for (const Case& c : cases) {
        // The text is parsed straight from memory; "build.json" is only the name the messages
        // start with.
        const LevelCatalogue levels = LevelCatalogue::fromText(buildFile(c.order, c.draws), "build.json");
        std::vector<std::string> problems = levels.problems();
        for (const std::string& p : levels.unreachable(c.scenes, sceneFile))
            problems.push_back(p);
        // Compares the whole list, so a second line about the same mistake fails the case just as
        // a missing one does.
        EXPECT_EQ(problems, c.expected) << c.what;
        // The count leaves "_Home" out and must hold for the faulty files too: unusable draws or a
        // misplaced level still leave three levels.
        EXPECT_EQ(levels.count(), static_cast<int>(c.order.size())) << c.what;
    }
}

TEST(LevelCatalogue, ADrawTakesTheFirstRangeHoldingTheNumberShownElseTheLast) {
    struct Case {
        const char* what;
        std::string draws;
        std::vector<std::pair<int, LevelCatalogue::Range>> shownToLevels;
    };
    // In the first case 24 lies in both [22, 24] and [24, 29], and the earlier draw wins with
    // levels 5 to 13; 25 lies only in the second and gives 15 to 21. The numbers 30, 21 and 0 lie
    // in neither, so the last draw gives 5 to 21.
    const std::vector<Case> cases = {
        {"ranges by the number shown",
         R"([{"shown": [22, 24], "levels": [5, 13]}, {"shown": [24, 29], "levels": [15, 21]}, {"levels": [5, 21]}])",
         {{22, {5, 13}},
          {24, {5, 13}},
          {25, {15, 21}},
          {29, {15, 21}},
          {30, {5, 21}},
          {21, {5, 21}},
          {0, {5, 21}}}},
        // The file's problem is reported; the player's Next still finds a level.
        {"no usable draw: every level",
         R"([{"shown": [22, 24], "levels": [5, 13]}])",
         {{22, {1, 21}}, {40, {1, 21}}}},
    };
    for (const Case& c : cases) {
        // With 21 levels the ranges up to 21 are valid, and the fallback to every level is 1 to
        // 21.
        const LevelCatalogue levels =
            LevelCatalogue::fromText(buildFile(levelsTo(21), c.draws), "build.json");
        for (const auto& [shown, expected] : c.shownToLevels) {
            const LevelCatalogue::Range r = levels.drawRange(shown);
            EXPECT_EQ(r.first, expected.first) << c.what << ", shown " << shown;
            EXPECT_EQ(r.last, expected.last) << c.what << ", shown " << shown;
        }
    }
}

// A level scene added to the game's assets must be reachable, else --check-data refuses it:
// left out of the build order, or listed out of its place (tests/fixtures/level21).
TEST(LevelCatalogue, CheckDataRefusesALevelSceneNoPlayerCanReach) {
    struct Case {
        const char* what;
        const char* buildFile; // under tests/fixtures/level21; none: the game's own
        std::vector<std::string> expected;
    };
    // Putting Level21 at index 20 shows up in three ways: the scene is out of its place, Level20
    // drops out of the order, and the numbers on Level21's own display are one too high for the
    // level that index stands for, 21 for 20 and 22 for 21.
    const std::vector<Case> cases = {
        {"level 21 not in the build order",
         nullptr,
         {"assets/scenes/Level21.json: level 21 cannot be reached: the build order (assets/build.json "
          "/order) "
          "lists levels 1 to 20, and the level grid and Next reach those only"}},
        {"level 21 in the place of level 20",
         "unreachable.json",
         {"assets/build.json: /order/20: \"Level21\" cannot be reached: build index 20 is level 20, which "
          "the "
          "level grid and the draws load as \"Level20\"",
          "assets/scenes/Level20.json: level 20 cannot be reached: the build order (assets/build.json "
          "/order) "
          "lists levels 1 to 20, and the level grid and Next reach those only",
          // and the level contract, which takes the scene at build index 20 for level 20
          "assets/scenes/Level21.json: /objects/0/overrides/LevelHud/CurrentLevel/Number/components/0: "
          "\"CurrentLevel\" shows \"21\", level 20 shows \"20\"",
          "assets/scenes/Level21.json: /objects/0/overrides/LevelHud/NextLevel/Number/components/0: "
          "\"NextLevel\" shows \"22\", level 20 shows \"21\""}},
    };
    const fs::path tests = WOOLLY_TEST_DIR;
    for (const Case& c : cases) {
        // A new directory for each case keeps the build file replaced in one from reaching the
        // next, and the game's own assets stay as they are.
        TempDir dir;
        const fs::path assets = dir.path() / "assets";
        // Without the recursive option only the files directly in assets would be copied, and the
        // scenes folder the next step writes into would be missing.
        fs::copy(tests.parent_path() / "assets", assets, fs::copy_options::recursive);
        // With no overwrite option this throws if the copied assets already hold a Level21.json,
        // so the test relies on the game having no such level.
        fs::copy_file(tests / "fixtures/level21/scenes/Level21.json", assets / "scenes/Level21.json");
        // The copied tree already has a build.json, so replacing it needs the overwrite option;
        // with a null name the game's own order stays, ending at level 20.
        if (c.buildFile)
            fs::copy_file(tests / "fixtures/level21" / c.buildFile, assets / "build.json",
                          fs::copy_options::overwrite_existing);
        int status = 0;
        // Runs the test program itself as a separate process, so the exit status and the printed
        // lines are checked as a caller of --check-data gets them.
        const std::string out = test::runCommand(
            std::string(WOOLLY_TEST_BINARY) + " --check-data --assets " + assets.string(), &status);
        std::vector<std::string> lines;
        // getline drops the line ends and yields no empty entry after the last one, so the lines
        // compare directly with the expected ones.
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Exactly 1 is asked for, not just any failure, so a run that ends with another status
        // does not pass as a refusal.
        EXPECT_EQ(status, 1) << c.what << "\n" << out;
        // The output must hold these lines and nothing else, so the rest of the copied assets must
        // pass the check without a message.
        EXPECT_EQ(lines, c.expected) << c.what;
    }
}
