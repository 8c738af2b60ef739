#include "platform/sqlite/SqlitePreferenceStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace woolly {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.db";

// The smallest SQLite file (one page of the smallest size) and far more than the game writes.
constexpr std::uintmax_t kLeastBytes = 512;
constexpr std::uintmax_t kMostBytes = 16u << 20;

// How long a write waits for a store another program has locked. Once a wait has run out,
// later writes do not wait (they stay in memory, saved with the next write that gets through),
// so a locked store costs the run one short stall, not one per write.
constexpr int kWriteWaitMs = 200;

// Marks the file as ours in its header ("Wool"), so a database of another program is told apart.
constexpr int kApplicationId = 0x576f6f6c;

// Table and application id are committed together, so no half-made store is left behind. The value
// column has no declared type, so SQLite keeps a bound integer, real or text as it is, which
// decodeRow relies on.
const std::string kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
    "PRAGMA application_id = " +
    std::to_string(kApplicationId) + ";COMMIT;";

// Replacing works through the primary key on key: a second write of a key overwrites its row, type
// included.
constexpr const char* kInsert = "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)";

// Type numbers as written in the file. Never renumber.
int64_t typeOnDisk(PrefType type) {
    switch (type) {
    case PrefType::Int:
        return 0;
    case PrefType::Float:
        return 1;
    case PrefType::String:
        return 2;
    }
    return -1;
}

std::optional<PrefType> typeFromDisk(int64_t code) {
    switch (code) {
    case 0:
        return PrefType::Int;
    case 1:
        return PrefType::Float;
    case 2:
        return PrefType::String;
    default:
        return std::nullopt;
    }
}

// Messages go into a one-line report; SQLite's integrity messages can span lines.
std::string oneLine(std::string text) {
    const std::string banner = "*** in database main ***";
    if (text.rfind(banner, 0) == 0) text.erase(0, banner.size());
    std::string result;
    for (char c : text) {
        bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (space) {
            if (!result.empty() && result.back() != ' ') result += ' ';
        } else if (c == '\0') {
            result += "\\0";
        } else {
            result += c;
        }
    }
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

// The text is fetched before its size, so the size counts the bytes of the UTF-8 form. Building
// from that size keeps zero bytes inside the text; NULL gives an empty string.
std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    int bytes = sqlite3_column_bytes(statement, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes));
}

// Runs one statement, handing every row to onRow. Returns SQLITE_OK once all rows are read.
int forEachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        // The statement is null after a failed prepare, and finalizing null does nothing.
        sqlite3_finalize(statement);
        return rc;
    }
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        onRow(statement);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Damaged makes open() rename the file and start anew; Failed leaves it where it is.
enum class Outcome { Ready, Damaged, Failed };

// An entry that cannot be used: its key as stored (to find the row again) and why.
struct BadEntry {
    sqlite3_value* key = nullptr;
    std::string reason;
    std::string name; // the key as text, for the player's notice
};

// The destructor frees the copied keys but not db or insert: attemptOpen closes them or hands them
// to its caller, who must pass them on.
struct Attempt {
    Outcome outcome = Outcome::Failed;
    std::string reason; // what was wrong, when not Ready
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    std::vector<PrefEntry> loaded;
    std::vector<BadEntry> bad;

    Attempt() = default;
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;
    // The members start at their defaults and are swapped, so the source ends up empty and no key
    // is freed twice.
    Attempt(Attempt&& other) noexcept { *this = std::move(other); }
    Attempt& operator=(Attempt&& other) noexcept {
        std::swap(outcome, other.outcome);
        std::swap(reason, other.reason);
        std::swap(db, other.db);
        std::swap(insert, other.insert);
        std::swap(loaded, other.loaded);
        std::swap(bad, other.bad);
        return *this;
    }
    ~Attempt() {
        for (BadEntry& entry : bad)
            sqlite3_value_free(entry.key);
    }
};

// A read that fails because of the file's content means damage; anything else (locked,
// unreadable, out of memory) is a problem of the surroundings and leaves the file alone.
Outcome classify(int rc) {
    // Extended codes carry the primary code in their low byte: 267, a kind of corruption, gives
    // 267 & 0xff = 11, which is SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::Damaged : Outcome::Failed;
}

Outcome fail(Attempt& attempt, Outcome outcome, std::string reason) {
    attempt.outcome = outcome;
    attempt.reason = oneLine(std::move(reason));
    return outcome;
}

// Reads the connection's latest message, so it must run before another call on that connection
// replaces it.
Outcome failSql(Attempt& attempt, int rc) {
    return fail(attempt, classify(rc), sqlite3_errmsg(attempt.db));
}

// A sound database answers with the single row "ok". Otherwise the rows describe problems, of
// which the first is reported; an answer with no rows at all counts as damage too.
Outcome checkIntegrity(Attempt& attempt) {
    bool ok = false;
    std::string firstProblem;
    int rc = forEachRow(attempt.db, "PRAGMA integrity_check", [&](sqlite3_stmt* row) {
        std::string line = columnText(row, 0);
        if (line == "ok") {
            ok = true;
        } else if (firstProblem.empty()) {
            firstProblem = line;
        }
    });
    if (rc != SQLITE_OK) return failSql(attempt, rc);
    if (!ok || !firstProblem.empty()) {
        return fail(attempt, Outcome::Damaged, "integrity check failed: " + firstProblem);
    }
    return Outcome::Ready;
}

// The file must hold our one table and nothing else; an empty database is a new store.
Outcome checkSchema(Attempt& attempt, bool& hasTable) {
    hasTable = false;
    int64_t applicationId = 0;
    int rc = forEachRow(attempt.db, "PRAGMA application_id",
                        [&](sqlite3_stmt* row) { applicationId = sqlite3_column_int64(row, 0); });
    if (rc != SQLITE_OK) return failSql(attempt, rc);
    // Zero means that no id was set, as in a newly created file, so it passes and the table check
    // decides.
    if (applicationId != 0 && applicationId != kApplicationId) {
        return fail(attempt, Outcome::Damaged,
                    "database of another program, application id " + std::to_string(applicationId));
    }

    // The underscore is escaped in the query because LIKE takes a bare one for any character.
    // Names beginning with sqlite_ belong to SQLite itself, such as the automatic index behind the
    // primary key, and must not count as unexpected.
    std::string foreign;
    rc = forEachRow(attempt.db,
                    "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                    [&](sqlite3_stmt* row) {
                        std::string type = columnText(row, 0);
                        std::string name = columnText(row, 1);
                        if (type == "table" && name == "prefs") {
                            hasTable = true;
                        } else if (foreign.empty()) {
                            foreign = "unexpected " + type + " '" + name + "'";
                        }
                    });
    if (rc != SQLITE_OK) return failSql(attempt, rc);
    if (!foreign.empty()) return fail(attempt, Outcome::Damaged, foreign);
    if (!hasTable) return Outcome::Ready;

    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    rc = forEachRow(attempt.db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* row) {
        std::string name = columnText(row, 1);
        // Column 5 is the column's place in the primary key, counted from 1, with 0 for none.
        // Without a unique key, kInsert would add rows instead of replacing them.
        if (name == "key" && sqlite3_column_int(row, 5) == 1) keyIsPrimary = true;
        columns.push_back(std::move(name));
    });
    if (rc != SQLITE_OK) return failSql(attempt, rc);
    // The comparison includes the order, so the same three columns in another order are refused as
    // well.
    if (columns != std::vector<std::string>{"key", "type", "value"} || !keyIsPrimary) {
        std::string list;
        for (const std::string& column : columns)
            list += (list.empty() ? "" : ", ") + column;
        return fail(attempt, Outcome::Damaged, "table 'prefs' has unexpected columns (" + list + ")");
    }
    return Outcome::Ready;
}

// Decodes one stored row; returns an empty reason when the row is usable.
std::string decodeRow(sqlite3_stmt* row, PrefEntry& entry) {
    // The storage class is asked before the text is read, because reading may convert the value in
    // place. A key that is not text therefore stays as stored for loadEntries to copy.
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return "an entry has a key that is not text";
    entry.key = columnText(row, 0);
    std::string where = "entry '" + entry.key + "' ";
    std::optional<PrefType> type;
    // A type number stored as anything but an integer leaves type empty and is reported like an
    // unknown number.
    if (sqlite3_column_type(row, 1) == SQLITE_INTEGER) type = typeFromDisk(sqlite3_column_int64(row, 1));
    if (!type) return where + "has an unknown type";
    entry.type = *type;

    // Taken before the value is read, since a conversion would make a later answer meaningless.
    int valueType = sqlite3_column_type(row, 2);
    switch (entry.type) {
    case PrefType::Int: {
        int64_t value = sqlite3_column_int64(row, 2);
        // The range is tested on the 64-bit value, before narrowing: 2147483648 is refused here,
        // where a cast first would have turned it into a negative number.
        if (valueType != SQLITE_INTEGER || value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max()) {
            return where + "does not hold a 32-bit integer";
        }
        entry.intValue = static_cast<int32_t>(value);
        return {};
    }
    case PrefType::Float:
        // SQLite keeps no NaN: a NaN that was written comes back as NULL.
        if (valueType == SQLITE_NULL) {
            entry.floatValue = std::numeric_limits<float>::quiet_NaN();
        } else if (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER) {
            entry.floatValue = static_cast<float>(sqlite3_column_double(row, 2));
        } else {
            return where + "does not hold a number";
        }
        return {};
    case PrefType::String:
        if (valueType != SQLITE_TEXT) return where + "does not hold text";
        entry.stringValue = columnText(row, 2);
        return {};
    }
    return where + "has an unknown type";
}

// Reads every entry. One the game cannot use is kept out of `loaded` and listed in `bad`:
// the file itself is sound, so the others are kept. The check sees every decoded entry, so a
// value that contradicts another key is found whatever the order of the rows.
Outcome loadEntries(Attempt& attempt, const PrefCheck& check) {
    struct Row {
        sqlite3_value* key = nullptr;
        PrefEntry entry;
    };
    std::vector<Row> rows;
    int rc = forEachRow(attempt.db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* row) {
        PrefEntry entry;
        entry.type = PrefType::Int;
        std::string problem = decodeRow(row, entry);
        sqlite3_value* key = sqlite3_value_dup(sqlite3_column_value(row, 0));
        if (!problem.empty()) {
            attempt.bad.push_back({key, std::move(problem), entry.key});
            return;
        }
        rows.push_back({key, std::move(entry)});
    });
    if (rc != SQLITE_OK) {
        for (Row& row : rows)
            sqlite3_value_free(row.key);
        return failSql(attempt, rc);
    }
    std::map<std::string, const PrefEntry*> byKey;
    for (const Row& row : rows)
        byKey.emplace(row.entry.key, &row.entry);
    const PrefLookup lookup = [&](const std::string& key) -> const PrefEntry* {
        auto found = byKey.find(key);
        return found == byKey.end() ? nullptr : found->second;
    };
    for (Row& row : rows) {
        std::string problem = check ? check(row.entry, lookup) : std::string();
        if (!problem.empty()) {
            attempt.bad.push_back({row.key, "entry '" + row.entry.key + "' " + problem, row.entry.key});
        } else {
            sqlite3_value_free(row.key);
            attempt.loaded.push_back(row.entry);
        }
    }
    return Outcome::Ready;
}

// Runs after the checks have passed, because it changes the file: the journal mode, and the schema
// of a new store.
Outcome configure(Attempt& attempt, bool hasTable) {
    std::string mode;
    int rc = forEachRow(attempt.db, "PRAGMA journal_mode = WAL",
                        [&](sqlite3_stmt* row) { mode = columnText(row, 0); });
    if (rc != SQLITE_OK) return failSql(attempt, rc);
    // SQLite can decline the switch without an error and answers with the mode in force, so the
    // answer itself is compared.
    if (mode != "wal")
        return fail(attempt, Outcome::Failed, "cannot use a write-ahead log (mode " + mode + ")");

    // With a write-ahead log, FULL syncs the log at each commit, so a committed preference
    // survives a power cut; NORMAL could lose the latest ones.
    rc = sqlite3_exec(attempt.db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failSql(attempt, rc);

    if (!hasTable) {
        rc = sqlite3_exec(attempt.db, kCreateSchema.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // The message is copied before ROLLBACK can replace it. The outcome is Failed whatever
            // the code, so trouble while creating the table does not get the file renamed.
            Outcome outcome = fail(attempt, Outcome::Failed, sqlite3_errmsg(attempt.db));
            // Execution stops at the first failing statement, which can leave the transaction
            // open; autocommit is off exactly then.
            if (!sqlite3_get_autocommit(attempt.db))
                sqlite3_exec(attempt.db, "ROLLBACK", nullptr, nullptr, nullptr);
            return outcome;
        }
    }

    // The flag tells SQLite that the statement will be kept for long; the store uses it for all
    // its writes.
    rc = sqlite3_prepare_v3(attempt.db, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &attempt.insert, nullptr);
    if (rc != SQLITE_OK) return failSql(attempt, rc);
    return Outcome::Ready;
}

// ReadWrite is tried first. The other two serve to read existing entries once writing has failed,
// and hand back no connection.
enum class Access { ReadWrite, ReadOnly, Immutable };

// Makes a new, empty store under a passing name and moves it into place whole, so that a kill
// during the first start leaves no store or a sound one, never an empty file (which would read
// as damaged). Nothing is reported: where this fails the open that follows says why.
void createWhole(const fs::path& file) {
    fs::path passing = file;
    passing += ".new";
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(fs::path(passing.string() + suffix), ec);
    sqlite3* db = nullptr;
    bool made = sqlite3_open_v2(passing.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                SQLITE_OK;
    made = made && sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_exec(db, kCreateSchema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing folds the log into the file and removes it.
    made = sqlite3_close(db) == SQLITE_OK && made && !fs::exists(fs::path(passing.string() + "-wal"), ec);
    if (made) fs::rename(passing, file, ec);
    if (!made || ec) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(fs::path(passing.string() + suffix), ec);
        return;
    }
    // The move itself is kept across a power cut too.
    const int folder =
        ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

Attempt attemptOpen(const fs::path& file, Access access, const PrefCheck& check) {
    Attempt attempt;
    int rc = SQLITE_OK;
    std::error_code ec;
    if (access == Access::ReadWrite && !fs::exists(fs::symlink_status(file, ec))) createWhole(file);
    if (access == Access::ReadWrite) {
        rc = sqlite3_open_v2(file.c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else {
        // Read only; the last resort reads the file as it stands, without the log's lock files
        // (a folder that cannot be written cannot hold them).
        std::string uri = "file:";
        for (unsigned char c : file.string()) {
            if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
                uri += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                uri += hex;
            }
        }
        if (access == Access::Immutable) uri += "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &attempt.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(attempt.db, 1);
        sqlite3_busy_timeout(attempt.db, 2000);
        // While the file is being judged, closing must not fold the log into it: a damaged
        // file is moved aside exactly as it was found.
        sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        bool hasTable = false;
        if (checkIntegrity(attempt) == Outcome::Ready && checkSchema(attempt, hasTable) == Outcome::Ready &&
            (!hasTable || loadEntries(attempt, check) == Outcome::Ready) &&
            (access != Access::ReadWrite || configure(attempt, hasTable) == Outcome::Ready)) {
            sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            attempt.outcome = Outcome::Ready;
            if (access != Access::ReadWrite) {
                sqlite3_close_v2(attempt.db);
                attempt.db = nullptr;
            }
            return attempt;
        }
    } else {
        fail(attempt, Outcome::Failed, attempt.db ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc));
    }
    sqlite3_finalize(attempt.insert);
    sqlite3_close_v2(attempt.db);
    attempt.insert = nullptr;
    attempt.db = nullptr;
    attempt.loaded.clear();
    return attempt;
}

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// Links are not followed, so a dangling link counts as taken. So does a path whose state cannot be
// determined, since a rename could overwrite what is there.
bool taken(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec)) || (ec && ec != std::errc::no_such_file_or_directory);
}

// Moves the store file and its log files to the first free `prefs.db.damaged-N`.
bool moveAside(const fs::path& file, fs::path& aside, std::string& error) {
    // SQLite finds these files by the database's name plus the suffix, so they must take the new
    // name along with it; the log can hold commits that the main file lacks.
    const char* companions[] = {"-wal", "-shm"};
    for (int n = 1; n < 100000; ++n) {
        fs::path target = withSuffix(file, ".damaged-" + std::to_string(n));
        bool free = !taken(target);
        for (const char* companion : companions)
            free = free && !taken(withSuffix(target, companion));
        if (!free) continue;

        std::error_code ec;
        fs::rename(file, target, ec);
        if (ec) {
            error = "cannot rename it to " + target.string() + ": " + ec.message();
            return false;
        }
        // A log left under the old name must not meet a new database there, so failing to move one
        // ends the attempt and open() goes on in memory.
        for (const char* companion : companions) {
            fs::path from = withSuffix(file, companion);
            if (!taken(from)) continue;
            fs::rename(from, withSuffix(target, companion), ec);
            if (ec) {
                error = "cannot move " + from.string() + ": " + ec.message();
                return false;
            }
        }
        aside = target;
        return true;
    }
    error = "no free name for it";
    return false;
}

// The first `prefs.db.damaged-N` that neither exists nor has log files.
fs::path freeAsideName(const fs::path& file) {
    for (int n = 1; n < 100000; ++n) {
        fs::path target = withSuffix(file, ".damaged-" + std::to_string(n));
        if (!taken(target) && !taken(withSuffix(target, "-wal")) && !taken(withSuffix(target, "-shm")))
            return target;
    }
    // An empty path means that no name was free; setAside treats it as a failed copy.
    return {};
}

// Takes the unusable entries out of a sound store, after a copy of it as it was has been
// written aside. Returns the report line's end.
std::string setAside(Attempt& attempt, const fs::path& file) {
    // Needs at least one bad entry. The first is spelled out and the rest are counted: three bad
    // entries give the first reason and "(and 2 more)".
    std::string what = attempt.bad.front().reason;
    if (attempt.bad.size() > 1) what += " (and " + std::to_string(attempt.bad.size() - 1) + " more)";
    const fs::path copy = freeAsideName(file);
    sqlite3_stmt* statement = nullptr;
    // VACUUM INTO writes a complete copy through the open connection, log contents included.
    // Nothing is deleted until it has succeeded.
    int rc = copy.empty() ? SQLITE_FULL
                          : sqlite3_prepare_v2(attempt.db, "VACUUM INTO ?1", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(statement);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK) {
        // The bad rows stay in the file in this case; they are merely absent from what was loaded.
        return what +
               "; left out for this run (no copy of the store could be made: " + oneLine(sqlite3_errstr(rc)) +
               "), every other key is kept";
    }
    rc = sqlite3_exec(attempt.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // IS also matches a NULL key, which the equals sign never would.
        rc = sqlite3_prepare_v2(attempt.db, "DELETE FROM prefs WHERE key IS ?1", -1, &statement, nullptr);
        for (std::size_t i = 0; rc == SQLITE_OK && i < attempt.bad.size(); ++i) {
            sqlite3_bind_value(statement, 1, attempt.bad[i].key);
            rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(attempt.db);
            // A statement must be reset before it can be bound again for the next key.
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        rc = rc == SQLITE_OK ? sqlite3_exec(attempt.db, "COMMIT", nullptr, nullptr, nullptr) : rc;
        // Either all bad rows go or none does; some errors already end the transaction by
        // themselves, hence the test.
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(attempt.db))
            sqlite3_exec(attempt.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        return what + "; left out for this run (" + oneLine(sqlite3_errstr(rc)) +
               "), a copy of the store is at " + copy.string() + ", every other key is kept";
    return what + "; set aside (the store as it was is kept at " + copy.string() +
           "), every other key is kept";
}

// A file too short to hold a database header, or far larger than any store of this game, is
// damaged (SQLite would take an empty or one-byte file for a new store and write over it).
std::string sizeProblem(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return {};
    const std::uintmax_t bytes = fs::file_size(file, ec);
    if (ec) return {};
    if (bytes < kLeastBytes) {
        // Said as SQLite says it of a longer file, when the start already shows it is none.
        const std::string header = "SQLite format 3";
        std::ifstream in(file, std::ios::binary);
        std::string start(header.size(), '\0');
        in.read(start.data(), static_cast<std::streamsize>(start.size()));
        if (in && start != header) return "file is not a database";
        return "a file of " + std::to_string(bytes) + " bytes, too short for a store";
    }
    if (bytes > kMostBytes) return "a file of " + std::to_string(bytes) + " bytes, larger than any store";
    return {};
}

} // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const fs::path& dataDir,
                                                                   std::string* problem, PrefCheck check) {
    std::string unused;
    std::string& report = problem ? *problem : unused;
    report.clear();
    const fs::path file = dataDir / kFileName;
    auto inMemory = [&](const std::vector<PrefEntry>& loaded, const std::string& why,
                        bool heldElsewhere = false) {
        std::unique_ptr<SqlitePreferenceStore> store(
            new SqlitePreferenceStore(file, nullptr, nullptr, loaded));
        store->setSaveProblem(why, heldElsewhere);
        report = report.empty() ? why : report + "; " + why;
        return store;
    };
    // What the store holds as it stands, for a run that cannot write it.
    auto readAsItIs = [&]() {
        Attempt reading = attemptOpen(file, Access::ReadOnly, check);
        if (reading.outcome != Outcome::Ready) reading = attemptOpen(file, Access::Immutable, check);
        return reading.outcome == Outcome::Ready ? reading.loaded : std::vector<PrefEntry>{};
    };

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        return inMemory({}, dataDir.string() + ": cannot create the preference folder (" + ec.message() +
                                "); progress is kept for this run only");
    }
    // A pipe or a device under one of the store's names would block or never end: left alone.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path part = withSuffix(file, suffix);
        const fs::file_status status = fs::status(part, ec);
        if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status))
            return inMemory({}, part.string() +
                                    ": cannot open the preference store for writing (not a regular file); "
                                    "progress is kept for this run only");
    }

    // One copy of the game writes the store; another one started on it plays without saving, so
    // that neither overwrites what the other saved.
    StoreLock lock = StoreLock::take(withSuffix(file, ".lock"));
    if (lock.heldElsewhere()) {
        return inMemory(readAsItIs(),
                        file.string() + ": another copy of the game is using this preference store; "
                                        "progress is kept for this run only",
                        true);
    }

    PrefDamage damage;
    Attempt attempt;
    if (const std::string wrongSize = sizeProblem(file); !wrongSize.empty()) {
        fail(attempt, Outcome::Damaged, wrongSize);
    } else {
        attempt = attemptOpen(file, Access::ReadWrite, check);
    }
    if (attempt.outcome == Outcome::Damaged) {
        fs::path aside;
        std::string moveError;
        if (!moveAside(file, aside, moveError)) {
            return inMemory({}, file.string() + ": not a valid preference store (" + attempt.reason +
                                    "); could not move it aside (" + moveError +
                                    "); progress is kept for this run only");
        }
        report = file.string() + ": not a valid preference store (" + attempt.reason + "); moved aside to " +
                 aside.string() + ", starting from defaults";
        damage.wholeStore = true;
        attempt = attemptOpen(file, Access::ReadWrite, check);
        if (attempt.outcome != Outcome::Ready) {
            auto store = inMemory({}, "a new store cannot be made either (" + attempt.reason +
                                          "); progress is kept for this run only");
            store->setDamage(std::move(damage));
            return store;
        }
    }
    if (attempt.outcome != Outcome::Ready) {
        // Nothing can be written: what is there is still read, so the player keeps it in view.
        const std::string why = file.string() + ": cannot open the preference store for writing (" +
                                attempt.reason + "); progress is kept for this run only";
        return inMemory(readAsItIs(), why);
    }
    if (!attempt.bad.empty()) {
        report = file.string() + ": " + setAside(attempt, file);
        for (const BadEntry& bad : attempt.bad)
            damage.keys.push_back(bad.name);
    }
    sqlite3_busy_timeout(attempt.db, kWriteWaitMs);
    std::unique_ptr<SqlitePreferenceStore> store(
        new SqlitePreferenceStore(file, attempt.db, attempt.insert, attempt.loaded));
    attempt.db = nullptr;
    attempt.insert = nullptr;
    store->lock_ = std::move(lock);
    store->setDamage(std::move(damage));
    return store;
}

// Takes over db and insert, both null for a store in memory. Loaded entries go straight into the
// cache, so they are neither announced nor queued for writing back.
SqlitePreferenceStore::SqlitePreferenceStore(fs::path file, sqlite3* db, sqlite3_stmt* insert,
                                             const std::vector<PrefEntry>& loaded)
    : file_(std::move(file)), db_(db), insert_(insert) {
    for (const PrefEntry& entry : loaded)
        cache_.put(entry);
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // A last try for what the disk refused during the run, with one more short wait.
    if (!waiting_.empty()) {
        if (db_) sqlite3_busy_timeout(db_, kWriteWaitMs);
        waitSpent_ = false;
        persistWaiting();
    }
    sqlite3_finalize(insert_);
    sqlite3_close_v2(db_);
}

// Reads come from the cache, so they also return values the disk has refused so far.
int32_t SqlitePreferenceStore::readInt(const std::string& key) const {
    return cache_.readInt(key);
}

float SqlitePreferenceStore::readFloat(const std::string& key) const {
    return cache_.readFloat(key);
}

std::string SqlitePreferenceStore::readString(const std::string& key) const {
    return cache_.readString(key);
}

void SqlitePreferenceStore::writeInt(const std::string& key, int32_t value) {
    save(PrefEntry::ofInt(key, value));
}

void SqlitePreferenceStore::writeFloat(const std::string& key, float value) {
    save(PrefEntry::ofFloat(key, value));
}

void SqlitePreferenceStore::writeString(const std::string& key, const std::string& value) {
    save(PrefEntry::ofString(key, value));
}

std::vector<PrefEntry> SqlitePreferenceStore::entries() const {
    return cache_.entries();
}

void SqlitePreferenceStore::save(const PrefEntry& entry) {
    // Readable at once; on disk when it is committed, alone or with its transaction. A write
    // the disk refuses still counts for this run and waits for the next commit.
    cache_.put(entry);
    // Only the key is queued, and its value is looked up when writing. Saving 1 and then 2 under
    // one key inside a transaction therefore writes a single row holding 2.
    if (std::find(waiting_.begin(), waiting_.end(), entry.key) == waiting_.end())
        waiting_.push_back(entry.key);
    // Told before the disk is tried, so a refused write is announced too.
    notifyWrite(entry);
    if (!inTransaction()) persistWaiting();
}

// All that was queued during the transaction is written here, as one commit.
void SqlitePreferenceStore::transactionEnded() {
    persistWaiting();
}

// Needs a prepared insert_. Success leaves SQLITE_DONE in rc, which the caller turns into
// SQLITE_OK; a write fault is presented as a full disk.
bool SqlitePreferenceStore::insert(const PrefEntry& entry, int& rc) {
    if (writeFault_ && writeFault_(entry)) {
        rc = SQLITE_FULL;
        return false;
    }
    // SQLITE_STATIC makes no copy, so entry must outlive the step below; clearing the bindings
    // afterwards drops the pointers.
    sqlite3_bind_text(insert_, 1, entry.key.data(), static_cast<int>(entry.key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert_, 2, typeOnDisk(entry.type));
    switch (entry.type) {
    case PrefType::Int:
        sqlite3_bind_int64(insert_, 3, entry.intValue);
        break;
    case PrefType::Float:
        // Widening a float to double is exact, so the same number comes back; NaN is stored as
        // NULL, which the value column permits.
        sqlite3_bind_double(insert_, 3, static_cast<double>(entry.floatValue));
        break;
    case PrefType::String:
        sqlite3_bind_text(insert_, 3, entry.stringValue.data(), static_cast<int>(entry.stringValue.size()),
                          SQLITE_STATIC);
        break;
    }
    rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    return rc == SQLITE_DONE;
}

bool SqlitePreferenceStore::persistWaiting() {
    if (waiting_.empty() || !insert_) return waiting_.empty();
    std::vector<PrefEntry> entries;
    entries.reserve(waiting_.size());
    for (const std::string& key : waiting_)
        if (const PrefEntry* entry = cache_.entry(key)) entries.push_back(*entry);
    int rc = entries.size() > 1 ? sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    std::string key = entries.empty() ? std::string() : entries.front().key;
    for (std::size_t i = 0; rc == SQLITE_OK && i < entries.size(); ++i) {
        key = entries[i].key;
        if (!insert(entries[i], rc)) break;
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK && !sqlite3_get_autocommit(db_))
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        waiting_.clear();
        if (waitSpent_) sqlite3_busy_timeout(db_, kWriteWaitMs);
        waitSpent_ = false;
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_BUSY && !waitSpent_) {
        waitSpent_ = true;
        sqlite3_busy_timeout(db_, 0);
    }
    reportFailure(rc, key);
    return false;
}

void SqlitePreferenceStore::reportFailure(int resultCode, const std::string& key) {
    setSaveProblem(file_.string() + ": progress cannot be saved (" + sqlite3_errstr(resultCode) + ")");
    // Logs once per result code: two full-disk failures give one line, and a later I/O error gets
    // its own. The save problem above is updated each time.
    if (!reportedFailures_.insert(resultCode).second) return;
    std::cerr << file_.string() << ": could not save preference '" << oneLine(key) << "' ("
              << sqlite3_errstr(resultCode)
              << "); the value is kept for this run and saved with the next write that reaches the disk "
                 "(later failures of this kind are not logged)\n";
}

} // namespace woolly
