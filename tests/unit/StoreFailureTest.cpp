// The game with a preference store it cannot write, or one with a damaged entry: the player is
// told by a pop-up that progress cannot be saved and plays on with what could be read; a
// damaged entry costs only itself.
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "tests/unit/CommandTestSupport.h"
#include "tests/unit/PreferenceStoreTestSupport.h"

#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace woolly {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& cmd, int* status) {
    return test::runCommand(cmd, status);
}

// Runs the game headless from the home scene with `script` on the data folder; stdout is the
// trace, then standard error.
std::string play(const fs::path& dir, const fs::path& dataDir, const std::string& script, int* status) {
    writeBytes(dir / "script.txt", "load _Home\n" + script);
    return run(std::string("timeout 120 ") + WOOLLY_BINARY + " --script " + (dir / "script.txt").string() +
                   " --data-dir " + dataDir.string() + " --trace - 2>&1",
               status);
}

void writeStore(const fs::path& dataDir) {
    auto store = SqlitePreferenceStore::open(dataDir, nullptr);
    store->writeInt("DefaultPref", 1);
    store->writeInt("Level", 7);
    store->writeInt("Coins", 500);
    store->writeString("Sheep1", "IsAvailable");
    store->writeString("CurrentSheep", "Sheep1");
}

const char* kToldAndClosed = "until ui name=nosave shown=true within 1\n"
                             "tap SaveAlertOkBtn\n"
                             "until ui name=nosave shown=false within 1\n"
                             "pref dump\n";

TEST(StoreFailure, AStoreThatCannotBeOpenedIsToldInTheGameAndTheRunGoesOn) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data / "prefs.db" / "inside");
    int status = 0;
    const std::string out = play(dir.path(), data, kToldAndClosed, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find((data / "prefs.db").string() + ": cannot open the preference store for writing"),
              std::string::npos)
        << out;
    // The first-run defaults are written and read back for the run.
    EXPECT_NE(out.find(R"("Level":1)"), std::string::npos) << out;
    EXPECT_TRUE(fs::is_directory(data / "prefs.db" / "inside"));
}

TEST(StoreFailure, AStoreThatCanOnlyBeReadKeepsTheProgressInView) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    writeStore(data);
    fs::create_directories(data / "prefs.db-wal"); // the log cannot be made: nothing can be written
    int status = 0;
    const std::string out = play(dir.path(), data, kToldAndClosed, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(R"("Coins":500)"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("Level":7)"), std::string::npos) << out;
}

TEST(StoreFailure, ADamagedEntryCostsOnlyItselfAndNoPopUp) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    writeStore(data);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT OR REPLACE INTO prefs VALUES ('Level', 0, 2147483647);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    int status = 0;
    const std::string out = play(dir.path(), data, "quiet ui name=nosave for 1\npref dump\n", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("entry 'Level' holds 2147483647, outside its range 1 to 21; set aside"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(R"("Coins":500)"), std::string::npos) << out;
    // The level the player may play is back at its first-run value, not lost to a wrapped sum.
    EXPECT_NE(out.find(R"("Level":1)"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(data / "prefs.db.damaged-1"));
}

// ---- Saved progress found damaged: the player is told once, and what was kept ----

struct DamageNoticeCase {
    const char* name;
    std::function<void(const fs::path& data)> damage;
    const char* told; // what the pop-up says
};

void PrintTo(const DamageNoticeCase& c, std::ostream* out) {
    *out << c.name;
}

void runSql(const fs::path& data, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

const std::vector<DamageNoticeCase>& damageNoticeCases() {
    static const std::vector<DamageNoticeCase> cases = {
        {"a store that is no database",
         [](const fs::path& data) {
             fs::create_directories(data);
             writeBytes(data / "prefs.db", "coins=1250\nthis is no database at all\n");
         },
         "Your saved progress was damaged and could not be read, so the game starts afresh. The damaged save "
         "is "
         "kept on this device."},
        {"a store cut to one byte",
         [](const fs::path& data) {
             fs::create_directories(data);
             writeBytes(data / "prefs.db", "S");
         },
         "Your saved progress was damaged and could not be read"},
        {"coins and a level out of range",
         [](const fs::path& data) {
             writeStore(data);
             runSql(data, "INSERT OR REPLACE INTO prefs VALUES ('Coins', 0, -5);"
                          "INSERT OR REPLACE INTO prefs VALUES ('Level', 0, 2147483647);");
         },
         "A part of your saved progress was damaged: your coins and your levels. That part starts afresh; "
         "everything else was kept."},
        {"a sheep that walks and was never owned",
         [](const fs::path& data) {
             writeStore(data);
             runSql(data, "INSERT OR REPLACE INTO prefs VALUES ('CurrentSheep', 2, 'Sheep4');");
         },
         "A part of your saved progress was damaged: your sheep."},
    };
    return cases;
}

class DamageNoticeTest : public ::testing::TestWithParam<DamageNoticeCase> {};

TEST_P(DamageNoticeTest, IsShownOnceWithWhatWasKept) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    GetParam().damage(data);
    int status = 0;
    const std::string out = play(dir.path(), data,
                                 "until ui name=damaged shown=true within 1\n"
                                 "quiet ui name=nosave for 1\n"
                                 "tap SaveDamagedOkBtn\n"
                                 "until ui name=damaged shown=false within 1\n",
                                 &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(GetParam().told), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(data / "prefs.db.damaged-1")) << "the damaged store is kept";

    // The next start finds a sound store and says nothing more.
    const std::string again = play(dir.path(), data, "quiet ui name=damaged for 2\n", &status);
    EXPECT_EQ(status, 0) << again;
}

INSTANTIATE_TEST_SUITE_P(Stores, DamageNoticeTest, ::testing::ValuesIn(damageNoticeCases()),
                         [](const ::testing::TestParamInfo<DamageNoticeCase>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 name += std::isalnum(*c) ? *c : '_';
                             return name;
                         });

// ---- A second copy of the game, a file size limit ----

TEST(StoreFailure, ASecondCopyOfTheGameIsToldAndSavesNothingOverTheFirst) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    writeStore(data);
    std::string problem;
    auto first = SqlitePreferenceStore::open(data, &problem); // the copy already playing
    ASSERT_EQ(problem, "");
    int status = 0;
    // The second copy buys nothing it could not see, and whatever it does stays in its run.
    const std::string out = play(dir.path(), data,
                                 "until ui name=nosave shown=true within 1\n"
                                 "tap SaveAlertOkBtn\n"
                                 "pref dump\n",
                                 &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("The game is already open in another window."), std::string::npos) << out;
    EXPECT_NE(out.find("another copy of the game is using this preference store"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("Coins":500)"), std::string::npos) << "it plays with the saved progress\n" << out;
    first->writeInt("Coins", 1300);
    first.reset();
    auto store = SqlitePreferenceStore::open(data, &problem);
    EXPECT_EQ(store->readInt("Coins"), 1300);
    EXPECT_EQ(store->readInt("Level"), 7);
}

TEST(StoreFailure, AFileSizeLimitIsARefusedSaveNotTheEndOfTheGame) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    writeStore(data);
    // A dozen saves, each a commit that grows the store's log by a page.
    std::string script = "load _Home\nwait 0.5\n";
    for (int coins = 501; coins <= 512; ++coins)
        script += "pref set Coins int " + std::to_string(coins) + "\n";
    script += "until ui name=nosave shown=true within 1\npref dump\n";
    writeBytes(dir.path() / "script.txt", script);
    int status = 0;
    // 64 blocks of 512 bytes: room for the store's shared index, not for a dozen pages of log.
    const std::string out =
        run(std::string("bash -c 'ulimit -f 64; exec timeout 120 ") + WOOLLY_BINARY + " --script " +
                (dir.path() / "script.txt").string() + " --data-dir " + data.string() + " --trace -' 2>&1",
            &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("could not save preference"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("Coins":512)"), std::string::npos) << "the run goes on with what it wrote\n" << out;
}

} // namespace
} // namespace woolly
