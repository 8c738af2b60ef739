// The game with a preference store it cannot write, or one with a damaged entry: the player is
// told by a pop-up that progress cannot be saved and plays on with what could be read; a
// damaged entry costs only itself.
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "tests/unit/CommandTestSupport.h"
#include "tests/unit/PreferenceStoreTestSupport.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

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

} // namespace
} // namespace woolly
