/*
 * Holds the in-memory and the SQLite preference store to one behaviour, then puts the SQLite one
 * through what a file can meet: reopening, obstacles, damage, unusable entries, a second copy,
 * locks, kills and refused writes. The shared part is a typed suite that gets its store from a
 * maker per type; the table-driven parts prepare a folder with a lambda or SQL from a case row and
 * then open it. Many disk tests close the store at the end of an inner scope and reopen the folder
 * through openClean, which also demands an empty problem text. That close matters, since a second
 * store on a folder still in use cannot save. Entry lists are compared position by position, so
 * expected lists stand in key byte order.
 */
#include "platform/PreferenceStore.h"

#include "game/state/PrefRules.h"
#include "platform/core/MemoryPreferenceStore.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "tests/unit/PreferenceStoreTestSupport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace woolly {
namespace {

namespace fs = std::filesystem;

// One of each kind of value the game keeps, with the awkward ones the disk format must carry.
const std::vector<PrefEntry>& valueCases() {
    // The first entry must stay "coins": tests that rewrite it patch expected[0]. The keys must
    // stay distinct too, because whole lists are compared by size; "Level", "level" and "LEVEL"
    // count as three keys, so a store that folds case fails.
    static const std::vector<PrefEntry> cases = {
        intEntry("coins", 1250),
        intEntry("lives", -3),
        intEntry("int.min", std::numeric_limits<int32_t>::min()),
        intEntry("int.max", std::numeric_limits<int32_t>::max()),
        intEntry("zero", 0),
        floatEntry("music.volume", 0.45f),
        floatEntry("sfx.volume", 0.75f),
        floatEntry("third", 1.0f / 3.0f),
        floatEntry("below.zero", -12.5f),
        floatEntry("minus.zero", -0.0f),
        floatEntry("tiny", std::numeric_limits<float>::denorm_min()),
        floatEntry("largest", std::numeric_limits<float>::max()),
        floatEntry("infinite", -std::numeric_limits<float>::infinity()),
        stringEntry("player.name", "Lamb Chop"),
        stringEntry("empty", ""),
        stringEntry("unicode", "Gr\xc3\xb6\xc3\x9f"
                               "e \xe7\xbe\x8a \xf0\x9f\x90\x91"),
        stringEntry("quoted", "it's \"fine\"'); DROP TABLE prefs; --"),
        stringEntry("long", std::string(100000, 'w')),
        intEntry("key with spaces", 7),
        stringEntry("key 'single' \"double\"", "q"),
        intEntry("Level", 1),
        intEntry("level", 2),
        intEntry("LEVEL", 3),
        intEntry("\xd1\x88\xd0\xb5\xd1\x80\xd1\x81\xd1\x82\xd1\x8c", 4),
    };
    return cases;
}

// Takes a copy, so the shared case table keeps its order. std::string compares char as unsigned
// bytes, which gives "LEVEL", "Level", "level" and puts keys that start with a byte above 0x7f
// last.
std::vector<PrefEntry> sortedByKey(std::vector<PrefEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return entries;
}

// Checks the read of the entry's own type gives its value and the other two give defaults.
void expectReads(const PreferenceStore& store, const PrefEntry& entry) {
    SCOPED_TRACE("key '" + entry.key + "'");
    // An entry of type Int with value 0 expects the default from all three reads, which is how
    // tests ask for a key that is missing.
    EXPECT_EQ(store.readInt(entry.key), entry.type == PrefType::Int ? entry.intValue : 0);
    // Compared through sameBits because == takes -0.0f and 0.0f for equal, and the case table
    // holds a minus zero.
    EXPECT_TRUE(
        sameBits(store.readFloat(entry.key), entry.type == PrefType::Float ? entry.floatValue : 0.0f));
    EXPECT_EQ(store.readString(entry.key), entry.type == PrefType::String ? entry.stringValue : "");
}

void expectEntries(const std::vector<PrefEntry>& actual, const std::vector<PrefEntry>& expected) {
    // A fatal failure here leaves this helper only, and the calling test goes on. It keeps the
    // loop below from indexing past the end of the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(sameEntry(actual[i], expected[i])) << "at " << i;
}

std::unique_ptr<SqlitePreferenceStore> openClean(const fs::path& dir) {
    // Starts with text in it, so the check for "" below proves that open clears the string on
    // success and does not just leave it alone.
    std::string problem = "not cleared";
    auto store = SqlitePreferenceStore::open(dir, &problem);
    // ASSERT macros return without a value and so cannot be used in a function that returns a
    // pointer. A failed open therefore comes back as null, and callers test for it before they use
    // the store.
    EXPECT_NE(store, nullptr) << problem;
    EXPECT_EQ(problem, "");
    return store;
}

// ---- The same behaviour from both stores ----

struct MemoryStoreMaker {
    std::unique_ptr<PreferenceStore> make() { return std::make_unique<MemoryPreferenceStore>(); }
};

struct SqliteStoreMaker {
    // Owned by the maker, so the folder lasts as long as the fixture that holds the maker.
    TempDir dir;
    std::unique_ptr<PreferenceStore> make() { return openClean(dir.path()); }
};

struct StoreNames {
    // GoogleTest calls this with the type and its index to build the suite name. Any type but
    // MemoryStoreMaker is named "Sqlite", so a third maker needs a branch of its own here.
    template <typename T> static std::string GetName(int) {
        return std::is_same_v<T, MemoryStoreMaker> ? "Memory" : "Sqlite";
    }
};

template <typename Maker> class PreferenceStoreBehaviour : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can dereference
    // store_ without a check.
    void SetUp() override {
        store_ = maker.make();
        ASSERT_NE(store_, nullptr);
    }

    // Declared before store_ on purpose of order: members are destroyed in reverse, so the SQLite
    // store closes its file before the maker's folder goes.
    Maker maker;
    std::unique_ptr<PreferenceStore> store_;
};

using StoreMakers = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
// Every TYPED_TEST of this suite runs once per maker, with Maker set to that type.
TYPED_TEST_SUITE(PreferenceStoreBehaviour, StoreMakers, StoreNames);

TYPED_TEST(PreferenceStoreBehaviour, KeysNeverWrittenReadDefaults) {
    // The fixture is a base class that depends on the type parameter, so its members are found
    // only through this->.
    PreferenceStore& store = *this->store_;
    for (const PrefEntry& missing : {intEntry("coins", 0), intEntry("", 0)})
        expectReads(store, missing);
    EXPECT_TRUE(store.entries().empty());

    // Near misses of a written key are still missing keys.
    store.writeInt("coins", 5);
    store.writeString("name", "Dolly");
    // Each of these differs from "coins" or "name" by case, by a missing or added character or by
    // white space; a store that trims, folds case or matches prefixes would return 5 or "Dolly"
    // for one of them.
    for (const char* key : {"coin", "coins ", " coins", "Coins", "COINS", "coins\n", "nam", "names", ""}) {
        expectReads(store, intEntry(key, 0));
    }
}

TYPED_TEST(PreferenceStoreBehaviour, WrittenValuesReadBackAndOtherTypesReadDefaults) {
    PreferenceStore& store = *this->store_;
    // All writes come before the first read, so a key that overwrote a similar one shows up as a
    // wrong value here and as a wrong count in the list check below.
    for (const PrefEntry& entry : valueCases())
        writeEntry(store, entry);
    for (const PrefEntry& entry : valueCases())
        expectReads(store, entry);
    expectEntries(store.entries(), sortedByKey(valueCases()));
}

TYPED_TEST(PreferenceStoreBehaviour, RewritingAKeyReplacesItsValueAndType) {
    PreferenceStore& store = *this->store_;
    store.writeInt("stars", 1);
    store.writeInt("stars", 3);
    expectReads(store, intEntry("stars", 3));

    // The type changes with the value: expectReads now wants 0 from readInt, so an old integer
    // left beside the new text would be caught.
    store.writeString("stars", "three");
    expectReads(store, stringEntry("stars", "three"));
    store.writeFloat("stars", 0.5f);
    expectReads(store, floatEntry("stars", 0.5f));
    // Four writes under one key must leave a single entry, of the last type written.
    expectEntries(store.entries(), {floatEntry("stars", 0.5f)});
}

TYPED_TEST(PreferenceStoreBehaviour, EntriesAreSortedByKeyBytes) {
    PreferenceStore& store = *this->store_;
    // Eleven writes but ten keys, since "a" is there twice and must be listed once.
    for (const char* key : {"b", "\xc3\xa4", "a", "~", "a.b", "B", "ab", "a b", "_", "Z9", "a"})
        store.writeInt(key, 1);
    std::vector<std::string> keys;
    for (const PrefEntry& entry : store.entries())
        keys.push_back(entry.key);
    // Plain byte order: capitals come before "_" and small letters, and after "a" the space (0x20)
    // goes before "." (0x2e) and "b" (0x62). The key that starts with 0xc3 comes last; a
    // comparison of signed chars would put it first.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"B", "Z9", "_", "a", "a b", "a.b", "ab", "b", "~", "\xc3\xa4"}));
}

TYPED_TEST(PreferenceStoreBehaviour, ObserverSeesEachWriteOnceAfterItIsReadable) {
    PreferenceStore& store = *this->store_;
    std::vector<PrefEntry> seen;
    // Reads the store from inside the callback, so a store has to take in the value before it
    // notifies and has to allow reads while it does.
    store.setWriteObserver([&](const PrefEntry& entry) {
        seen.push_back(entry);
        expectReads(store, entry);
    });

    const std::vector<PrefEntry>& cases = valueCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        writeEntry(store, cases[i]);
        // The count is checked after each write, not once at the end, so a late or doubled
        // notification is pinned to the key that caused it. It also guards the call to back() on
        // the next line.
        ASSERT_EQ(seen.size(), i + 1) << "after writing '" << cases[i].key << "'";
        EXPECT_TRUE(sameEntry(seen.back(), cases[i]));
    }
    writeEntry(store, cases[0]);
    EXPECT_EQ(seen.size(), cases.size() + 1) << "writing an unchanged value is still a write";

    for (const PrefEntry& entry : cases)
        expectReads(store, entry);
    (void)store.entries();
    EXPECT_EQ(seen.size(), cases.size() + 1) << "reads must not notify";

    // An empty observer takes the old one off; the write after it must leave the count as it was.
    store.setWriteObserver({});
    store.writeInt("after.removal", 1);
    EXPECT_EQ(seen.size(), cases.size() + 1);
}

// ---- SQLite store: what is on disk ----

TEST(SqlitePreferenceStoreTest, ValuesSurviveReopening) {
    TempDir dir;
    {
        // Lives in an inner scope so that it is closed before the folder is opened again and the
        // values below come from the disk.
        auto store = openClean(dir.path());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->file(), dir.path() / "prefs.db");
        for (const PrefEntry& entry : valueCases())
            writeEntry(*store, entry);
        store->writeInt("coins", 99); // the later value wins
        // Kept out of the case table because NaN is unequal even to itself; it gets its own isnan
        // check after the reopening.
        store->writeFloat("not.a.number", std::numeric_limits<float>::quiet_NaN());
    }
    std::vector<PrefEntry> expected = valueCases();
    // Index 0 is "coins", whose value 1250 was overwritten with 99 above.
    expected[0].intValue = 99;

    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    for (const PrefEntry& entry : expected)
        expectReads(*store, entry);
    EXPECT_TRUE(std::isnan(store->readFloat("not.a.number")));
    std::vector<PrefEntry> all = store->entries();
    // The case table plus "not.a.number"; rewriting "coins" adds no entry. The NaN entry is then
    // taken out so that the rest can be compared with the sorted table.
    ASSERT_EQ(all.size(), expected.size() + 1);
    all.erase(
        std::find_if(all.begin(), all.end(), [](const PrefEntry& e) { return e.key == "not.a.number"; }));
    expectEntries(all, sortedByKey(expected));
}

TEST(SqlitePreferenceStoreTest, WritingSeveralAtOnceKeepsThemAllObservedOneByOneInOrder) {
    TempDir dir;
    std::vector<PrefEntry> batch = valueCases();
    // Makes the batch one longer than the number of keys it writes.
    batch.push_back(PrefEntry::ofInt("coins", 7)); // a key twice: the later value wins
    {
        auto store = openClean(dir.path());
        ASSERT_NE(store, nullptr);
        std::vector<std::string> seen;
        store->setWriteObserver([&](const PrefEntry& e) { seen.push_back(e.key); });
        store->writeAll(batch);
        std::vector<std::string> keys;
        for (const PrefEntry& e : batch)
            keys.push_back(e.key);
        // The observer must hear of every item in batch order, not key order, and of "coins"
        // twice: first and last.
        EXPECT_EQ(seen, keys);
    }
    std::vector<PrefEntry> expected = valueCases();
    expected[0].intValue = 7;
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    for (const PrefEntry& entry : expected)
        expectReads(*store, entry);
}

TEST(SqlitePreferenceStoreTest, CreatesMissingFolders) {
    TempDir dir;
    // Two levels are missing, so making only the last folder would not do, and the space has to
    // survive on the way to SQLite.
    fs::path nested = dir.path() / "save" / "profile one";
    {
        auto store = openClean(nested);
        ASSERT_NE(store, nullptr);
        store->writeInt("level", 4);
    }
    EXPECT_TRUE(fs::exists(nested / "prefs.db"));
    auto store = openClean(nested);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->readInt("level"), 4);
}

// ---- SQLite store: no store that can be written ----

struct UnwritableCase {
    // Shown in failure messages and, with other characters turned to "_", used as the test's name,
    // so it must be unique within the table.
    const char* name;
    // Makes the obstacle; returns the data folder to open.
    std::function<fs::path(const fs::path& dir)> make;
    // A part of the problem text that tells the kinds of obstacle apart; the wording common to all
    // of them is checked in the test.
    const char* expectedInProblem;
    std::vector<PrefEntry> stillRead; // what the run sees of the old store
};

// GoogleTest finds this through the argument's namespace and uses it to print the parameter;
// without it a failure would show the struct as raw bytes.
void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<UnwritableCase>& unwritableCases() {
    static const std::vector<UnwritableCase> cases = {
        {"a file where the folder should go",
         [](const fs::path& dir) {
             // The returned path goes through a plain file, so no folder can be created below it.
             writeBytes(dir / "blocker", "a file where the folder should go");
             return dir / "blocker" / "prefs";
         },
         "cannot create the preference folder",
         {}},
        {"a folder where the store should be",
         [](const fs::path& dir) {
             // SQLite cannot open a folder as a database. The folder is not empty either, so it
             // cannot be cleared away by a simple remove.
             fs::create_directories(dir / "prefs.db" / "inside");
             return dir;
         },
         "cannot open the preference store for writing",
         {}},
        {"a store whose log cannot be made",
         [](const fs::path& dir) {
             {
                 // A sound store is written and closed first. SQLite removes the log when the last
                 // connection closes, which frees the name "prefs.db-wal" for the folder made
                 // below.
                 auto store = SqlitePreferenceStore::open(dir, nullptr);
                 store->writeString("CurrentSheep", "Sheep3");
                 store->writeInt("Level", 7);
             }
             // A folder under the log's name keeps SQLite from creating its log, while prefs.db
             // itself stays sound. That is why this case, unlike the two above, still expects the
             // old entries to be read.
             fs::create_directories(dir / "prefs.db-wal");
             return dir;
         },
         "cannot open the preference store for writing",
         {stringEntry("CurrentSheep", "Sheep3"), intEntry("Level", 7)}},
    };
    return cases;
}

class SqliteUnwritableTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(SqliteUnwritableTest, TheRunKeepsWhatItReadAndWritesAndSaysProgressCannotBeSaved) {
    TempDir dir;
    // The obstacle has to be in place before open. The returned folder may differ from dir.path(),
    // as in the first case, where it lies below "blocker".
    const fs::path dataDir = GetParam().make(dir.path());
    std::string problem;
    auto store = SqlitePreferenceStore::open(dataDir, &problem);
    // Even with nothing to write to, open returns a store, so the game needs no second path for a
    // run that cannot save.
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->writable());
    // The text given at opening and the one the store keeps must agree, so either can be shown to
    // the player.
    EXPECT_EQ(problem, store->saveProblem());
    EXPECT_NE(problem.find(GetParam().expectedInProblem), std::string::npos) << problem;
    EXPECT_NE(problem.find("progress is kept for this run only"), std::string::npos) << problem;
    EXPECT_NE(problem.find(dataDir.string()), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    expectEntries(store->entries(), GetParam().stillRead);
    // This value can live in memory only; reading it back shows that a run without a writable file
    // still keeps its own progress.
    store->writeInt("Coins", 40);
    EXPECT_EQ(store->readInt("Coins"), 40);
    // Closes the store before the folder is looked at, so anything done on closing is covered by
    // the check as well.
    store.reset();
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.db.damaged-1")) << "an obstacle is not damage";
    // The problem text is optional.
    EXPECT_NE(SqlitePreferenceStore::open(dataDir, nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SqliteUnwritableTest, ::testing::ValuesIn(unwritableCases()),
                         [](const ::testing::TestParamInfo<UnwritableCase>& param) {
                             // GoogleTest takes only letters, digits and "_" in parameter names
                             // and wants each name once per suite. "a folder where the store
                             // should be" becomes a_folder_where_the_store_should_be.
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 name += std::isalnum(*c) ? *c : '_';
                             return name;
                         });

// ---- SQLite store: damaged files ----

void runSql(const fs::path& file, const char* sql) {
    // Goes to the file through its own SQLite connection, past the store and its checks, so it can
    // leave what the store would never write. sqlite3_open creates a missing file, which the cases
    // that start from an empty folder rely on. No store may be open on the file meanwhile.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and must be released with its own free, which accepts
    // null when there was no error.
    sqlite3_free(error);
    // For a file in log mode the last close also copies the log into prefs.db and removes it, so a
    // later look at the file sees the change.
    sqlite3_close(db);
}

// Leaves a closed, valid store with keys "entry.0" up to count - 1. A count of 0 is of use too: it
// gives the file and its table without entries, ready for runSql. With 300 entries the values
// alone take 30,000 bytes, more than the 6 * 4096 = 24,576 that the truncation case asks for.
void writeRealStore(const fs::path& dir, int count) {
    auto store = openClean(dir);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < count; ++i)
        store->writeString("entry." + std::to_string(i), std::string(100, 'a'));
}

struct DamageCase {
    const char* name;
    const char* expectedReason; // part of the problem line
    // Runs on a fresh folder and must leave a prefs.db that is not empty, since the test reads it
    // and asserts that before opening.
    std::function<void(const fs::path& dir)> damage;
};

void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

const std::vector<DamageCase>& damageCases() {
    static const std::vector<DamageCase> cases = {
        {"garbage bytes", "file is not a database",
         [](const fs::path& dir) {
             std::string bytes;
             // 37 and 256 have no common factor, so the bytes run through all 256 values before
             // they repeat: 0, 37, 74, 111 and so on. The content is the same on every run and
             // does not begin like a SQLite file.
             for (int i = 0; i < 3000; ++i)
                 bytes += static_cast<char>((i * 37) % 256);
             writeBytes(dir / "prefs.db", bytes);
         }},
        {"text file", "file is not a database",
         [](const fs::path& dir) {
             writeBytes(dir / "prefs.db", "coins=1250\nlives=3\nthis is no database at all\n");
         }},
        {"database of other tables", "unexpected table 'users'",
         [](const fs::path& dir) {
             runSql(dir / "prefs.db", "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT);"
                                      "INSERT INTO users (name) VALUES ('someone');");
         }},
        {"prefs table of other columns", "unexpected columns",
         [](const fs::path& dir) {
             // The table has the right name, so only a look at its columns can tell that it is not
             // the store's.
             runSql(dir / "prefs.db", "CREATE TABLE prefs (name TEXT, score REAL);"
                                      "INSERT INTO prefs VALUES ('coins', 3.5);");
         }},
        {"our table beside another", "unexpected table 'extra'",
         [](const fs::path& dir) {
             // The store's own table stays whole here; a check that merely finds "prefs" would
             // accept the file.
             writeRealStore(dir, 3);
             runSql(dir / "prefs.db", "CREATE TABLE extra (x);");
         }},
        {"database of another program", "another program",
         [](const fs::path& dir) {
             writeRealStore(dir, 3);
             // The application id is a number in the database header. Tables and entries remain
             // valid, so nothing but the check of that number can refuse this file.
             runSql(dir / "prefs.db", "PRAGMA application_id = 42;");
         }},
        {"foreign table still in the log", "unexpected table 'extra'",
         [](const fs::path& dir) {
             writeRealStore(dir, 3);
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
             // Keeps SQLite from copying the log into prefs.db when this last connection closes.
             // The new table then exists in prefs.db-wal alone, and a check that looks at the main
             // file without its log would miss it.
             sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
             EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE extra (x)", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(db);
             // Guards the case itself: without a log left behind it would test the same thing as
             // the table beside ours.
             ASSERT_TRUE(fs::exists(dir / "prefs.db-wal"));
         }},
        {"overwritten table page", "",
         [](const fs::path& dir) {
             writeRealStore(dir, 300);
             std::string bytes = readBytes(dir / "prefs.db");
             // Makes sure the range filled below lies inside the file, with more data after it.
             ASSERT_GT(bytes.size(), 3u * 4096u);
             // Bytes 4096 to 8191 are overwritten and the first block, with the database header,
             // is left alone, so the file still looks like a database until its content is read.
             std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\xa5');
             writeBytes(dir / "prefs.db", bytes);
         }},
        {"one byte", "a file of 1 bytes, too short for a store",
         [](const fs::path& dir) { writeBytes(dir / "prefs.db", "S"); }},
        {"a header cut short", "a file of 100 bytes, too short for a store",
         [](const fs::path& dir) {
             writeRealStore(dir, 3);
             // A SQLite file begins with a header of 100 bytes, so this keeps the header and
             // nothing of what it describes. The whole file is read before writeBytes replaces it.
             writeBytes(dir / "prefs.db", readBytes(dir / "prefs.db").substr(0, 100));
         }},
        {"truncated file", "",
         [](const fs::path& dir) {
             writeRealStore(dir, 300);
             std::string bytes = readBytes(dir / "prefs.db");
             ASSERT_GT(bytes.size(), 6u * 4096u);
             // The extra 100 bytes make the cut fall inside a page: a file of 40,960 bytes is cut
             // to 20,580, which is five blocks of 4096 and 100 bytes over.
             writeBytes(dir / "prefs.db", bytes.substr(0, bytes.size() / 2 + 100));
         }},
    };
    return cases;
}

class SqliteDamagedFileTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SqliteDamagedFileTest, IsMovedAsideAndANewStoreStarts) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    const fs::path aside = dir.path() / "prefs.db.damaged-1";
    GetParam().damage(dir.path());
    // Read after the damage and before open, because open moves the file away; the copy set aside
    // is compared with these bytes further down.
    const std::string original = readBytes(file);
    ASSERT_FALSE(original.empty());
    // Not every case leaves a log, so the check on the moved log applies only where there was one
    // to move.
    const bool hadLog = fs::exists(dir.path() / "prefs.db-wal");
    const std::string originalLog = hadLog ? readBytes(dir.path() / "prefs.db-wal") : "";

    std::string problem;
    {
        auto store = SqlitePreferenceStore::open(dir.path(), &problem);
        ASSERT_NE(store, nullptr) << problem;
        // The problem line is checked as a fixed beginning and a fixed ending with the reason
        // between them, since the reason differs from case to case.
        const std::string opening = file.string() + ": not a valid preference store (";
        const std::string ending = "); moved aside to " + aside.string() + ", starting from defaults";
        EXPECT_EQ(problem.rfind(opening, 0), 0u) << problem;
        // The size test comes first for two reasons: it demands a reason that is not empty, and it
        // keeps the subtraction in the next line from wrapping below zero on a short text.
        EXPECT_TRUE(problem.size() > opening.size() + ending.size() &&
                    problem.compare(problem.size() - ending.size(), ending.size(), ending) == 0)
            << problem;
        EXPECT_NE(problem.find(GetParam().expectedReason), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        // Nothing is salvaged from a file that fails as a whole, even where the table of the store
        // was intact in it.
        EXPECT_TRUE(store->entries().empty());
        store->writeInt("coins", 10);
        EXPECT_EQ(store->readInt("coins"), 10);
    }
    EXPECT_EQ(readBytes(aside), original) << "the damaged file must be kept as it was";
    if (hadLog) {
        // The log keeps its "-wal" ending after the new name, so SQLite would still pair it with
        // the file set aside.
        EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-1-wal"), originalLog);
    }

    // Reported once: the new store is sound and keeps what was written.
    auto store = openClean(dir.path());
    // Opened a second time on the same folder: openClean wants no problem text, so the damage must
    // not be reported again.
    ASSERT_NE(store, nullptr);
    expectEntries(store->entries(), {intEntry("coins", 10)});
    EXPECT_EQ(readBytes(aside), original);
    // A second opening that moved the new store aside would have taken the next free number.
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.db.damaged-2"));
}

INSTANTIATE_TEST_SUITE_P(Damage, SqliteDamagedFileTest, ::testing::ValuesIn(damageCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 name += std::isalnum(*c) ? *c : '_';
                             return name;
                         });

TEST(SqlitePreferenceStoreTest, AnEmptyFileIsDamagedAndToldNotTakenForANewStore) {
    TempDir dir;
    // SQLite itself accepts a file of 0 bytes as a new database, so the store can find this only
    // by looking at the size before it opens the file.
    writeBytes(dir.path() / "prefs.db", "");
    std::string problem;
    {
        auto store = SqlitePreferenceStore::open(dir.path(), &problem);
        ASSERT_NE(store, nullptr);
        EXPECT_NE(problem.find("a file of 0 bytes, too short for a store"), std::string::npos) << problem;
        EXPECT_TRUE(store->damage().wholeStore);
        store->writeInt("Coins", 3);
    }
    EXPECT_TRUE(fs::exists(dir.path() / "prefs.db.damaged-1"));
    // The empty file is moved aside like any other, although it holds nothing to recover.
    EXPECT_EQ(fs::file_size(dir.path() / "prefs.db.damaged-1"), 0u);
    // Told in the run that found it; the new store is sound.
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    // The damage belongs to the run that found it and is not carried over into the new store.
    EXPECT_FALSE(store->damage().any());
    EXPECT_EQ(store->readInt("Coins"), 3);
}

// A pipe or a device under one of the store's names would block the start for ever or never
// end: the store is not opened, the run plays in memory, and the thing is left as it was.
TEST(SqlitePreferenceStoreTest, APipeOrADeviceUnderTheStoresNamesIsLeftAloneAndTheRunPlaysInMemory) {
    struct Case {
        const char* what;
        const char* name;
        bool pipe; // else a link to an endless device
    };
    for (const Case& c :
         {Case{"the store a pipe", "prefs.db", true}, Case{"the store an endless device", "prefs.db", false},
          Case{"the log a pipe", "prefs.db-wal", true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The one name in the folder that is taken by something other than a regular file; the
        // problem text must name this path, which in the last case is the log and not the store.
        const fs::path part = dir.path() / c.name;
        if (c.pipe)
            ASSERT_EQ(mkfifo(part.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", part);
        std::string problem;
        // That this call returns at all is part of the test: opening a pipe to read waits for a
        // writer, and reading /dev/zero has no end.
        auto store = SqlitePreferenceStore::open(dir.path(), &problem);
        ASSERT_NE(store, nullptr);
        EXPECT_NE(problem.find(part.string() +
                               ": cannot open the preference store for writing (not a regular file)"),
                  std::string::npos)
            << problem;
        EXPECT_FALSE(store->writable());
        store->writeInt("Coins", 5);
        EXPECT_EQ(store->readInt("Coins"), 5);
        // symlink_status looks at the link itself. A plain status would follow it to /dev/zero and
        // report a device.
        EXPECT_EQ(fs::symlink_status(part).type(), c.pipe ? fs::file_type::fifo : fs::file_type::symlink);
    }
}

TEST(SqlitePreferenceStoreTest, EachDamagedFileGetsItsOwnName) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    // Takes the number 2 in advance, so the three broken files below must go to 1, 3 and 4 and
    // this one must stay as it is.
    writeBytes(dir.path() / "prefs.db.damaged-2", "left by someone else");

    std::vector<std::string> problems;
    for (const char* garbage : {"first broken file", "second broken file", "third broken file"}) {
        // Overwrites the sound store that the round before created and closed, so each round meets
        // a new broken file.
        writeBytes(file, garbage);
        std::string problem;
        auto store = SqlitePreferenceStore::open(dir.path(), &problem);
        ASSERT_NE(store, nullptr) << problem;
        problems.push_back(problem);
    }
    EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-1"), "first broken file");
    EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-2"), "left by someone else");
    EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-3"), "second broken file");
    EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-4"), "third broken file");
    // The second problem text has to name the number really used, 3, and not the count of damaged
    // files so far.
    EXPECT_NE(problems[1].find("moved aside to " + (dir.path() / "prefs.db.damaged-3").string()),
              std::string::npos)
        << problems[1];
}

TEST(SqlitePreferenceStoreTest, LogFilesGoAsideWithTheDamagedFile) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    writeBytes(file, "broken store");
    writeBytes(dir.path() / "prefs.db-wal", "its log");
    // There is no prefs.db.damaged-1, only a log with that name. Number 1 counts as taken all the
    // same; moving the new log there would destroy this one, so the pair goes to number 2.
    writeBytes(dir.path() / "prefs.db.damaged-1-wal", "stray log");

    std::string problem;
    {
        auto store = SqlitePreferenceStore::open(dir.path(), &problem);
        ASSERT_NE(store, nullptr) << problem;
        store->writeInt("coins", 1);
    }
    EXPECT_NE(problem.find("prefs.db.damaged-2"), std::string::npos) << problem;
    EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-2"), "broken store");
    EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-2-wal"), "its log");
    EXPECT_EQ(readBytes(dir.path() / "prefs.db.damaged-1-wal"), "stray log");
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->readInt("coins"), 1);
}

// ---- SQLite store: entries the game cannot use, in a sound file ----

struct BadEntryCase {
    const char* name;
    // Must add its bad rows under keys other than "entry.0" to "entry.2", since the test expects
    // those three to remain.
    const char* sql; // run on a store that holds entry.0 to entry.2
    const char* expectedReason;
};

void PrintTo(const BadEntryCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<BadEntryCase>& badEntryCases() {
    // A row is key, type number and value; in these cases 0 goes with whole numbers, 1 with
    // fractions and 2 with text. Some rows fail on form alone: 4294967296 is 2^32 and does not fit
    // 32 bits. Others are well formed and fail on meaning: 2147483647 fits, but "Level" may be 21
    // at most with twenty levels. Several bad rows still give one line, with the first reason and
    // "(and 2 more)" for three.
    static const std::vector<BadEntryCase> cases = {
        {"unknown type number", "INSERT INTO prefs VALUES ('coins', 7, 1);",
         "entry 'coins' has an unknown type"},
        {"integer out of range", "INSERT INTO prefs VALUES ('coins', 0, 4294967296);",
         "entry 'coins' does not hold a 32-bit integer"},
        {"text where a number belongs", "INSERT INTO prefs VALUES ('volume', 1, 'loud');",
         "entry 'volume' does not hold a number"},
        {"a level beyond the last", "INSERT INTO prefs VALUES ('Level', 0, 2147483647);",
         "entry 'Level' holds 2147483647, outside its range 1 to 21"},
        {"negative coins", "INSERT INTO prefs VALUES ('Coins', 0, -5);",
         "entry 'Coins' holds -5, outside its range 0 or more"},
        {"a gift meter that is no number", "INSERT INTO prefs VALUES ('GiftFill', 1, NULL);",
         "entry 'GiftFill' holds nan, not a gift meter of 0 or more"},
        {"a level kept as text", "INSERT INTO prefs VALUES ('Level', 2, 'twelve');",
         "entry 'Level' holds text where the game keeps a whole number"},
        {"a language the game does not speak", "INSERT INTO prefs VALUES ('Language', 2, 'klingon');",
         "entry 'Language' holds \"klingon\", not a language the game speaks"},
        {"a language kept as a number", "INSERT INTO prefs VALUES ('Language', 0, 3);",
         "entry 'Language' holds a whole number where the game keeps text"},
        {"three at once",
         "INSERT INTO prefs VALUES ('SheepGift', 0, 9); INSERT INTO prefs VALUES ('SoundPref', 0, 2);"
         "INSERT INTO prefs VALUES ('Sheep4', 0, 1);",
         "(and 2 more)"},
    };
    return cases;
}

class SqliteBadEntryTest : public ::testing::TestWithParam<BadEntryCase> {};

TEST_P(SqliteBadEntryTest, IsSetAsideAloneAndEveryOtherKeyIsKept) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    writeRealStore(dir.path(), 3);
    runSql(file, GetParam().sql);
    std::string problem;
    {
        // The rules for twenty levels are handed in at opening; they supply the range 1 to 21
        // named in the "Level" case.
        auto store = SqlitePreferenceStore::open(dir.path(), &problem, PrefRules::forLevels(20));
        ASSERT_NE(store, nullptr);
        // Bad entries do not cost the run its saving, unlike an obstacle: the store stays writable
        // and has no save problem.
        EXPECT_TRUE(store->writable());
        EXPECT_EQ(store->saveProblem(), "");
        EXPECT_EQ(problem.rfind(file.string() + ": ", 0), 0u) << problem;
        EXPECT_NE(problem.find(GetParam().expectedReason), std::string::npos) << problem;
        EXPECT_NE(problem.find("set aside (the store as it was is kept at " + file.string() + ".damaged-1)"),
                  std::string::npos)
            << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        // Three remain in every case, also in the one that inserts three bad rows, so it is the
        // bad rows alone that go.
        ASSERT_EQ(store->entries().size(), 3u);
        EXPECT_EQ(store->readString("entry.2"), std::string(100, 'a'));
    }
    // The copy holds the entry as it was; the store no longer does, and says nothing more.
    int rowsAside = 0;
    // The copy is read through plain SQLite, because opening it as a store would judge its entries
    // again. Starting from 0 makes a failed query fail the check below.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((file.string() + ".damaged-1").c_str(), &db), SQLITE_OK);
    sqlite3_exec(
        db, "SELECT count(*) FROM prefs",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            // Zero tells sqlite3_exec to go on; anything else would abort the query.
            return 0;
        },
        &rowsAside, nullptr);
    sqlite3_close(db);
    // The three good entries and at least one bad one: the copy was made before anything was
    // removed.
    EXPECT_GT(rowsAside, 3);
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    // openClean passes no rules, so for entries that only the rules refuse, an empty problem text
    // proves little. The count of 3 is what shows that the rows are gone from the file.
    EXPECT_EQ(store->entries().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Entries, SqliteBadEntryTest, ::testing::ValuesIn(badEntryCases()),
                         [](const ::testing::TestParamInfo<BadEntryCase>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 name += std::isalnum(*c) ? *c : '_';
                             return name;
                         });

// ---- SQLite store: a value that contradicts another key ----

struct ContradictionCase {
    const char* name;
    // Inserts exactly two rows in each case; the test counts on that when it expects two entries
    // kept or one.
    const char* sql;      // run on an empty store
    const char* setAside; // the key set aside, or "" when everything is kept
    const char* reason;   // part of the problem line
};

void PrintTo(const ContradictionCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<ContradictionCase>& contradictionCases() {
    // Each rule comes with cases on both sides of its edge. "Level" 5 means that levels 1 to 4 are
    // passed, so a mark on 4 stays while marks on 5 and 9 go; with no "Level" stored it counts as
    // 1, and even a mark on level 1 is refused. For the gift meter 1.25 stays, 0.3 goes because it
    // is no quarter step, and 7.0 goes although it is one.
    static const std::vector<ContradictionCase> cases = {
        {"the sheep that walks was never owned",
         "INSERT INTO prefs VALUES ('Sheep1', 2, 'IsAvailable'); INSERT INTO prefs VALUES ('CurrentSheep', "
         "2, 'Sheep4');",
         "CurrentSheep", "entry 'CurrentSheep' names \"Sheep4\", a sheep the player does not own"},
        {"the sheep that walks is owned",
         "INSERT INTO prefs VALUES ('Sheep4', 2, 'IsAvailable'); INSERT INTO prefs VALUES ('CurrentSheep', "
         "2, 'Sheep4');",
         "", ""},
        {"the sheep that walks names no sheep",
         "INSERT INTO prefs VALUES ('Coins', 0, 3); INSERT INTO prefs VALUES ('CurrentSheep', 2, 'Coins');",
         "CurrentSheep", "a sheep the player does not own"},
        {"a mark on a level not yet reached",
         "INSERT INTO prefs VALUES ('Level', 0, 5); INSERT INTO prefs VALUES ('LevelABC9', 0, 1);",
         "LevelABC9", "entry 'LevelABC9' marks a level cleared that \"Level\" 5 has not passed"},
        {"a mark on the level being played",
         "INSERT INTO prefs VALUES ('Level', 0, 5); INSERT INTO prefs VALUES ('LevelABC5', 0, 1);",
         "LevelABC5", "\"Level\" 5 has not passed"},
        {"a mark on a cleared level",
         "INSERT INTO prefs VALUES ('Level', 0, 5); INSERT INTO prefs VALUES ('LevelABC4', 0, 1);", "", ""},
        {"the last level marked once all are cleared",
         "INSERT INTO prefs VALUES ('Level', 0, 21); INSERT INTO prefs VALUES ('LevelABC20', 0, 1);", "", ""},
        {"a mark without a level",
         "INSERT INTO prefs VALUES ('Coins', 0, 3); INSERT INTO prefs VALUES ('LevelABC1', 0, 1);",
         "LevelABC1", "\"Level\" 1 has not passed"},
        {"a gift meter far past full",
         "INSERT INTO prefs VALUES ('Coins', 0, 3); INSERT INTO prefs VALUES ('GiftFill', 1, 7.0);",
         "GiftFill", "entry 'GiftFill' holds 7.000000, not a gift meter step"},
        {"a gift meter between quarters",
         "INSERT INTO prefs VALUES ('Coins', 0, 3); INSERT INTO prefs VALUES ('GiftFill', 1, 0.3);",
         "GiftFill", "not a gift meter step"},
        {"a gift meter a quarter past full",
         "INSERT INTO prefs VALUES ('Coins', 0, 3); INSERT INTO prefs VALUES ('GiftFill', 1, 1.25);", "", ""},
    };
    return cases;
}

class SqliteContradictionTest : public ::testing::TestWithParam<ContradictionCase> {};

TEST_P(SqliteContradictionTest, OnlyTheEntryThatCannotBeSoIsSetAside) {
    const ContradictionCase& c = GetParam();
    TempDir dir;
    // A count of 0 gives a valid store without entries, so the two rows of the case are all it
    // holds.
    writeRealStore(dir.path(), 0);
    runSql(dir.path() / "prefs.db", c.sql);
    std::string problem;
    auto store = SqlitePreferenceStore::open(dir.path(), &problem, PrefRules::forLevels(20));
    ASSERT_NE(store, nullptr);
    const std::vector<PrefEntry> kept = store->entries();
    // A first character of 0 means that the case names no key: both rows must stay and nothing may
    // be reported.
    if (*c.setAside == 0) {
        EXPECT_EQ(problem, "");
        EXPECT_FALSE(store->damage().any());
        EXPECT_EQ(kept.size(), 2u);
        return;
    }
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    // Fatal on failure, because the next check reads kept[0].
    ASSERT_EQ(kept.size(), 1u) << problem;
    EXPECT_NE(kept[0].key, c.setAside);
    // The damage record must name the refused key and no other, and must not claim that the whole
    // store was lost.
    EXPECT_EQ(store->damage().keys, std::vector<std::string>{c.setAside});
    EXPECT_FALSE(store->damage().wholeStore);
}

INSTANTIATE_TEST_SUITE_P(Rules, SqliteContradictionTest, ::testing::ValuesIn(contradictionCases()),
                         [](const ::testing::TestParamInfo<ContradictionCase>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 name += std::isalnum(*c) ? *c : '_';
                             return name;
                         });

// ---- SQLite store: one copy of the game writes it ----

TEST(SqlitePreferenceStoreTest, ASecondStoreOnTheFolderReadsItAndSavesNothingOverTheFirst) {
    TempDir dir;
    // Stays open while the second store is opened; that overlap is what makes the second one a
    // mere reader.
    auto first = openClean(dir.path());
    ASSERT_NE(first, nullptr);
    first->writeInt("Coins", 1234);
    std::string problem;
    auto second = SqlitePreferenceStore::open(dir.path(), &problem, PrefRules::forLevels(20));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(problem, (dir.path() / "prefs.db").string() +
                           ": another copy of the game is using this preference store; progress is kept for "
                           "this run only");
    EXPECT_TRUE(second->heldElsewhere());
    EXPECT_FALSE(second->writable());
    EXPECT_EQ(second->readInt("Coins"), 1234) << "the second copy sees what the first has saved";

    // Each spends from what it read: the first earns 800, the second buys for 1000.
    first->writeInt("Coins", first->readInt("Coins") + 800);
    // The second store works from the same 1234 and gets 234, in memory only. Had that reached the
    // file, the reopened store would read 234 and not 1234 + 800 = 2034.
    second->writeInt("Coins", second->readInt("Coins") - 1000);
    // Closed while the first is still open, so a write on closing would also have to be held back.
    second.reset();
    first.reset();
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->readInt("Coins"), 2034) << "the first copy's progress is never written over";
    EXPECT_FALSE(store->heldElsewhere());
}

TEST(SqlitePreferenceStoreTest, AStoreLockedByAnotherProgramCostsOneShortWaitNotOnePerWrite) {
    TempDir dir;
    { auto store = openClean(dir.path()); }
    ::testing::internal::CaptureStderr();
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    // A plain connection that stands for the other program. BEGIN IMMEDIATE takes SQLite's write
    // lock at once and holds it until COMMIT, so the store's own writes are refused meanwhile.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // A clear writes about two dozen keys, one by one.
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 24; ++i)
        store->writeInt("key." + std::to_string(i), i);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Spread over 24 writes the limit allows about 62 ms each, so one short wait fits but a wait
    // of 100 ms for every write, 2.4 s in all, does not.
    EXPECT_LT(seconds, 1.5) << "each write waited for the lock";
    EXPECT_NE(store->saveProblem().find("progress cannot be saved"), std::string::npos)
        << store->saveProblem();
    // The refused writes are still readable, as they are kept in memory until the disk takes them.
    EXPECT_EQ(store->readInt("key.23"), 23);

    // Once the other program lets go, the next write takes everything along, and waits again
    // when it must.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    // One ordinary write after the lock is gone has to bring the 24 refused ones with it.
    store->writeInt("after", 1);
    store.reset();
    sqlite3_close(other);
    ::testing::internal::GetCapturedStderr();
    auto reopened = openClean(dir.path());
    ASSERT_NE(reopened, nullptr);
    // The 24 keys written under the lock and "after".
    EXPECT_EQ(reopened->entries().size(), 25u);
}

// ---- SQLite store: writes that belong together ----

TEST(SqlitePreferenceStoreTest, ATransactionReachesTheDiskWholeOrNotAtAll) {
    // 0 is the run without a fault, since the count starts at 1 and never equals it. 1 to 3 refuse
    // the first, second and third entry handed to the disk, so a transaction that had already
    // passed on one or two entries must be undone as well.
    for (int failAt = 0; failAt <= 3; ++failAt) {
        SCOPED_TRACE("disk fails at entry " + std::to_string(failAt));
        TempDir dir;
        ::testing::internal::CaptureStderr();
        {
            auto store = openClean(dir.path());
            ASSERT_NE(store, nullptr);
            store->writeInt("before", 1);
            int given = 0;
            // Set only after "before" is saved, so the count covers the transaction alone.
            // Returning true makes the write fail.
            store->setWriteFault([&](const PrefEntry&) { return ++given == failAt; });
            {
                // The destructor ends the transaction, so the closing brace of this scope is where
                // the entries go to disk.
                PreferenceStore::Transaction unit(*store);
                store->writeString("Sheep5", "IsAvailable");
                {
                    // Its end must not send anything out; the count of 0 checked below, after this
                    // scope has closed, shows that the outer one still holds the writes back.
                    PreferenceStore::Transaction inner(*store); // joins the outer one
                    store->writeInt("Coins", 50);
                }
                EXPECT_EQ(store->readInt("Coins"), 50) << "readable at once";
                store->writeInt("Coins", 40);
                store->writeInt("Bought", 1);
                EXPECT_EQ(given, 0) << "nothing goes to disk before the transaction ends";
            }
            EXPECT_EQ(store->readString("Sheep5"), "IsAvailable") << "the run goes on with what it wrote";
            // Set exactly when a fault was injected, which also proves that the fault was reached
            // for each of 1, 2 and 3.
            EXPECT_EQ(store->saveProblem().empty(), failAt == 0) << store->saveProblem();
            // The disk refuses everything from now on, the close's last try included.
            store->setWriteFault([](const PrefEntry&) { return true; });
        }
        ::testing::internal::GetCapturedStderr();
        auto store = openClean(dir.path());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->readInt("before"), 1);
        if (failAt == 0) {
            // "Coins" was written as 50 and then 40 and arrives as 40. "before" comes last because
            // capitals sort ahead of small letters.
            expectEntries(store->entries(), {intEntry("Bought", 1), intEntry("Coins", 40),
                                             stringEntry("Sheep5", "IsAvailable"), intEntry("before", 1)});
        } else {
            // A refusal at any of the three entries leaves the same result: the one write from
            // before the transaction.
            expectEntries(store->entries(), {intEntry("before", 1)});
        }
    }
}

TEST(SqlitePreferenceStoreTest, ARefusedTransactionIsSavedWithTheNextWriteThatReachesTheDisk) {
    TempDir dir;
    ::testing::internal::CaptureStderr();
    {
        auto store = openClean(dir.path());
        ASSERT_NE(store, nullptr);
        bool full = true;
        // Reads the flag by reference, so the disk is "full" for the whole transaction and takes
        // writes again once the flag is cleared below.
        store->setWriteFault([&](const PrefEntry&) { return full; });
        {
            PreferenceStore::Transaction unit(*store);
            store->writeString("Sheep5", "IsAvailable");
            store->writeInt("Coins", 40);
        }
        full = false;
        // A write of an unrelated key must carry the refused transaction with it; nothing else
        // asks for a retry before the store closes.
        store->writeInt("ClearInter", 3);
    }
    ::testing::internal::GetCapturedStderr();
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    expectEntries(store->entries(),
                  {intEntry("ClearInter", 3), intEntry("Coins", 40), stringEntry("Sheep5", "IsAvailable")});
}

// Child: writes a transaction of three keys and is killed as the n-th entry goes to disk.
[[noreturn]] void killedInTransaction(const fs::path& dir, int killAt) {
    std::string problem;
    auto store = SqlitePreferenceStore::open(dir, &problem);
    // Saved on its own before the hook is set, so it must survive the kill and show that only the
    // transaction is lost.
    store->writeInt("before", 1);
    int given = 0;
    store->setWriteFault([&](const PrefEntry&) {
        // SIGKILL cannot be caught, so no destructor runs and the store gets no chance to roll
        // back or close.
        if (++given == killAt) raise(SIGKILL);
        return false;
    });
    {
        PreferenceStore::Transaction unit(*store);
        store->writeString("Sheep5", "IsAvailable");
        store->writeInt("Coins", 40);
        store->writeInt("Bought", 1);
    }
    // Reached only if the kill did not happen; the parent then sees a normal exit and fails. _exit
    // leaves without running the exit handlers copied from the parent.
    _exit(0);
}

TEST(SqlitePreferenceStoreTest, AKillInsideATransactionLeavesNoneOfIt) {
    for (int killAt = 1; killAt <= 3; ++killAt) {
        SCOPED_TRACE("killed at entry " + std::to_string(killAt));
        TempDir dir;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // Does not return, so the child never goes on with the parent's checks.
        if (child == 0) killedInTransaction(dir.path(), killAt);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // openClean also demands an empty problem text: a transaction cut off by a kill must not
        // be taken for damage.
        auto store = openClean(dir.path());
        ASSERT_NE(store, nullptr);
        expectEntries(store->entries(), {intEntry("before", 1)});
    }
}

// ---- SQLite store: a disk that refuses writes ----

constexpr int kBigWrites = 200;

// The index at the end makes each value different, so a value read under the wrong key is noticed.
// 200 of them come to more than 600,000 bytes, far over the limit of 98,304 set below.
std::string bigValue(int i) {
    return std::string(3000, 'x') + std::to_string(i);
}

// Runs in a child process: the file size limit stands in for a full disk.
int refusedWritesChild(const fs::path& dir) {
    // Test failures in a child process do not reach the parent's result, so each check returns its
    // own number, which the parent prints as the exit code; 0 means that all held.
    std::string problem;
    auto store = SqlitePreferenceStore::open(dir, &problem);
    if (!store || !problem.empty()) return 10;
    store->writeInt("before", 1);

    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit normal{};
    getrlimit(RLIMIT_FSIZE, &normal);
    rlimit small = normal;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again further down.
    small.rlim_cur = 96 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 11;

    int notified = 0;
    store->setWriteObserver([&](const PrefEntry&) { ++notified; });
    for (int i = 0; i < kBigWrites; ++i)
        store->writeString("big." + std::to_string(i), bigValue(i));
    for (int i = 0; i < kBigWrites; ++i) {
        // All 200 values must be readable, though the file has room for about 32 of them.
        if (store->readString("big." + std::to_string(i)) != bigValue(i)) return 12;
    }
    // The observer hears of a write whether or not the disk took it.
    if (notified != kBigWrites) return 13;
    if (store->saveProblem().find("progress cannot be saved") == std::string::npos) return 16;

    if (setrlimit(RLIMIT_FSIZE, &normal) != 0) return 14;
    // The first write after the limit is lifted; the parent checks that the big values reached the
    // file along with it.
    store->writeInt("after", 2);
    if (store->readInt("after") != 2 || store->readInt("before") != 1) return 15;
    store.reset();
    return 0;
}

TEST(SqlitePreferenceStoreTest, RefusedWritesAreLoggedOnceAndTheRunGoesOn) {
    TempDir dir;
    int errors[2];
    ASSERT_EQ(pipe(errors), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Sends the child's log lines into the pipe. Both original ends are closed after that, as
        // the copy on stderr is enough.
        dup2(errors[1], STDERR_FILENO);
        close(errors[0]);
        close(errors[1]);
        _exit(refusedWritesChild(dir.path()));
    }
    // As long as the parent holds a write end itself, read never reports the end of the pipe and
    // the loop below would hang.
    close(errors[1]);
    std::string log;
    char buffer[4096];
    ssize_t got = 0;
    // Drains the pipe before waiting for the child. The other way round, a child with more log
    // than the pipe holds would block while the parent waits for it.
    while ((got = read(errors[0], buffer, sizeof buffer)) > 0)
        log.append(buffer, static_cast<size_t>(got));
    close(errors[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child died with signal " << WTERMSIG(status) << "\n" << log;
    ASSERT_EQ(WEXITSTATUS(status), 0) << log;

    size_t lines = 0;
    // Starts each search one character after the last find, so every occurrence counts once.
    for (size_t at = log.find("could not save preference"); at != std::string::npos;
         at = log.find("could not save preference", at + 1)) {
        ++lines;
    }
    EXPECT_GE(lines, 1u) << log;
    EXPECT_LE(lines, 3u) << "one line per kind of failure, not per write:\n" << log;
    EXPECT_NE(log.find((dir.path() / "prefs.db").string()), std::string::npos) << log;

    // What the disk refused was kept in memory and saved with the first write after the disk
    // took writes again.
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->readInt("before"), 1);
    EXPECT_EQ(store->readInt("after"), 2);
    EXPECT_EQ(store->readString("big.0"), bigValue(0));
    // The last big value, written long after the limit was reached, so it can only have come from
    // memory with the later write.
    EXPECT_EQ(store->readString("big." + std::to_string(kBigWrites - 1)), bigValue(kBigWrites - 1));
}

} // namespace
} // namespace woolly
