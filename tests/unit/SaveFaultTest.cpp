// The four operations that write several keys (a level clear, a coin purchase, the gift box,
// a video that unlocks a sheep), played in the real game on the real store with the disk
// failing after the N-th write, and with the process killed there, for every N. Whatever is
// left on disk must be a state the game can be in.
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "tests/unit/GameHarness.h"
#include "tests/unit/PreferenceStoreTestSupport.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace woolly {
namespace {

namespace fs = std::filesystem;
using test::GameHarness;

struct Operation {
    const char* name;
    std::uint64_t seed;
    std::vector<PrefEntry> before;                             // the store before the game starts
    std::function<void(GameHarness&)> setUp;                   // up to the moment the operation begins
    std::function<void(GameHarness&)> play;                    // the operation, to its last write
    std::function<std::string(const PreferenceStore&)> broken; // "" when the saved state is sound
};

void PrintTo(const Operation& op, std::ostream* out) {
    *out << op.name;
}

bool owned(const PreferenceStore& prefs, const std::string& key) {
    return prefs.readString(key) == "IsAvailable";
}

std::vector<PrefEntry> homeSettings() {
    return {intEntry("DefaultPref", 1), intEntry("SoundPref", 1), intEntry("MusicPref", 1),
            stringEntry("Sheep1", "IsAvailable"), stringEntry("CurrentSheep", "Sheep1")};
}

std::vector<PrefEntry> with(std::vector<PrefEntry> entries, const std::vector<PrefEntry>& more) {
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// A refused write brings up the pop-up saying progress cannot be saved: the player closes it.
void tapPast(GameHarness& g, const std::string& button) {
    if (UISystem::of(g.engine).findShownButton("SaveAlertOkBtn")) g.tap("SaveAlertOkBtn");
    g.tap(button);
}

void openShopAt(GameHarness& g, int nextPages, const char* name) {
    g.start("_TestShop");
    g.seconds(1.6);
    g.tap("StoreBtn");
    ASSERT_TRUE(g.until("\"text\":\"Cotton Cloud\"", 1));
    for (int i = 0; i < nextPages; ++i)
        g.tap("NextPageBtn");
    if (nextPages < 0) g.tap("PrevPageBtn");
    ASSERT_TRUE(g.until(std::string("\"text\":\"") + name + "\"", 3));
}

const std::vector<Operation>& operations() {
    static const std::vector<Operation> ops = {
        {"clear", 1, with(homeSettings(), {intEntry("Level", 1)}),
         [](GameHarness& g) {
             g.start("_TestOneStop");
             ASSERT_TRUE(g.until("\"ev\":\"stop\""));
             g.seconds(1.25);
         },
         [](GameHarness& g) {
             tapPast(g, "Option A");
             ASSERT_TRUE(g.until("\"ui\",\"name\":\"clear\",\"shown\":true", 15));
             g.seconds(0.5);
             tapPast(g, "NextBtn");
             ASSERT_TRUE(g.until("\"key\":\"ClearInter\"", 5));
         },
         [](const PreferenceStore& prefs) -> std::string {
             // Every first clear of a level raises "Level" by one, in the same step.
             int marks = 0;
             for (const PrefEntry& e : prefs.entries())
                 if (e.key.rfind("LevelABC", 0) == 0 && e.type == PrefType::Int && e.intValue == 1) ++marks;
             const int level = prefs.readInt("Level");
             if (marks != level - 1)
                 return std::to_string(marks) + " levels marked cleared with \"Level\" at " +
                        std::to_string(level);
             if (marks > 0 && prefs.readInt("DisplayLevelInt") != level)
                 return "\"DisplayLevelInt\" behind \"Level\"";
             if (prefs.readInt("Coins") < 0) return "negative coins";
             return "";
         }},
        {"purchase", 1, with(homeSettings(), {intEntry("Coins", 1000)}),
         [](GameHarness& g) { openShopAt(g, -1, "Starry Puff"); },
         [](GameHarness& g) {
             tapPast(g, "CoinBuyButton");
             g.seconds(0.2);
         },
         [](const PreferenceStore& prefs) -> std::string {
             const int coins = prefs.readInt("Coins");
             if (owned(prefs, "Sheep0") ? coins != 0 : coins != 1000)
                 return std::string(owned(prefs, "Sheep0") ? "owned" : "not owned") + " with " +
                        std::to_string(coins) + " coins";
             return "";
         }},
        {"gift",
         5,
         {stringEntry("CurrentSheep", "Sheep1"), stringEntry("Sheep1", "IsAvailable"),
          floatEntry("GiftFill", 0.75f)},
         [](GameHarness& g) {
             g.start("_TestLevelUiPlay");
             ASSERT_TRUE(g.until("\"ui\",\"name\":\"gift\",\"shown\":true", 10));
         },
         [](GameHarness& g) {
             tapPast(g, "OpenBoxBtn");
             ASSERT_TRUE(g.until("\"key\":\"CurrentSheep\"", 15));
         },
         [](const PreferenceStore& prefs) -> std::string {
             // The gift sheep are handed out in the order Sheep9, Sheep2, Sheep7.
             const char* gifts[] = {"Sheep9", "Sheep2", "Sheep7"};
             int given = 0;
             while (given < 3 && owned(prefs, gifts[given]))
                 ++given;
             if (prefs.readInt("SheepGift") != given)
                 return "\"SheepGift\" " + std::to_string(prefs.readInt("SheepGift")) + " with " +
                        std::to_string(given) + " gift sheep owned";
             if (!owned(prefs, prefs.readString("CurrentSheep"))) return "the current sheep is not owned";
             return "";
         }},
        {"reward", 1, with(homeSettings(), {intEntry("RewardAdCount5", 4)}),
         [](GameHarness& g) {
             openShopAt(g, 4, "Dapper Dusk"); // the video has long been loaded
         },
         [](GameHarness& g) {
             tapPast(g, "AdBuyButton");
             ASSERT_TRUE(g.until("\"key\":\"RewardAdCount5\"", 10));
             g.seconds(0.5);
         },
         [](const PreferenceStore& prefs) -> std::string {
             const int count = prefs.readInt("RewardAdCount5");
             if (owned(prefs, "Sheep5") ? count != 0 : (count < 4 || count > 5))
                 return std::string(owned(prefs, "Sheep5") ? "owned" : "not owned") + " with " +
                        std::to_string(count) + " videos counted";
             return "";
         }},
    };
    return ops;
}

// Plays the operation on a store in `dir`; from its start on, `fault` is asked before each entry
// goes to disk (and may refuse it, or end the process). Returns the entries that went to disk
// during the operation, counting refused ones.
int playWithFault(const Operation& op, const fs::path& dir, std::function<bool(int)> fault) {
    auto store = SqlitePreferenceStore::open(dir, nullptr);
    for (const PrefEntry& e : op.before)
        writeEntry(*store, e);
    SqlitePreferenceStore* disk = store.get();
    GameHarness g(op.seed, std::move(store));
    op.setUp(g);
    int given = 0;
    disk->setWriteFault([&](const PrefEntry&) { return fault(++given); });
    op.play(g);
    g.game.closePreferences(); // the store's last try at what was refused happens here
    return given;
}

std::string brokenOnDisk(const Operation& op, const fs::path& dir) {
    std::string problem;
    auto store = SqlitePreferenceStore::open(dir, &problem);
    if (!problem.empty()) return "the store reopened with: " + problem;
    return op.broken(*store);
}

class SaveFaultTest : public ::testing::TestWithParam<Operation> {};

TEST_P(SaveFaultTest, EveryWriteOfTheOperationCanFailOrBeKilledAndTheSavedStateStaysSound) {
    const Operation& op = GetParam();
    int writes = 0;
    {
        TempDir dir;
        writes = playWithFault(op, dir.path(), [](int) { return false; });
        EXPECT_EQ(brokenOnDisk(op, dir.path()), "") << "without a fault";
    }
    ASSERT_GT(writes, 0);
    std::cout << "[          ] " << op.name << ": " << writes << " writes, each failed and killed\n";
    ::testing::internal::CaptureStderr();
    for (int n = 0; n < writes; ++n) {
        SCOPED_TRACE(std::string(op.name) + ": the disk fails after " + std::to_string(n) + " of " +
                     std::to_string(writes) + " writes");
        TempDir dir;
        playWithFault(op, dir.path(), [n](int k) { return k > n; });
        EXPECT_EQ(brokenOnDisk(op, dir.path()), "");
    }
    ::testing::internal::GetCapturedStderr();
    for (int n = 0; n < writes; ++n) {
        SCOPED_TRACE(std::string(op.name) + ": killed after " + std::to_string(n) + " of " +
                     std::to_string(writes) + " writes");
        TempDir dir;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            playWithFault(op, dir.path(), [n](int k) {
                if (k > n) raise(SIGKILL);
                return false;
            });
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended by itself";
        EXPECT_EQ(brokenOnDisk(op, dir.path()), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, SaveFaultTest, ::testing::ValuesIn(operations()),
                         [](const ::testing::TestParamInfo<Operation>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace woolly
