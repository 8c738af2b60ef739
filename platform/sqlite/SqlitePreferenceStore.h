#pragma once

#include "platform/PreferenceStore.h"
#include "platform/null/MemoryPreferenceStore.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace woolly {

// The preferences on disk: one SQLite file, `prefs.db`, in the game's data folder.
//
// Everything is read into memory when the store opens; reads never touch the disk again.
// Each write is its own transaction, committed (write-ahead log, full sync) before the call
// returns, so a write that has returned survives the process being killed, and a write cut
// off by a kill is either whole or absent.
//
// A file that is not a usable store is never deleted or overwritten: it is moved aside to
// `prefs.db.damaged-N` and the game starts from defaults. A write the disk refuses is logged
// (once per kind of failure) and the value is kept in memory so the run goes on.
class SqlitePreferenceStore : public PreferenceStore {
  public:
    // Opens (or creates) `dataDir/prefs.db`, creating the folder if needed. `*problem` is
    // cleared, or set to one line about a damaged file that was moved aside. Returns nullptr
    // when no store can be had at all (folder not writable); `*problem` then says why.
    static std::unique_ptr<SqlitePreferenceStore> open(const std::filesystem::path& dataDir,
                                                       std::string* problem);

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    int32_t readInt(const std::string& key) const override;
    float readFloat(const std::string& key) const override;
    std::string readString(const std::string& key) const override;

    void writeInt(const std::string& key, int32_t value) override;
    void writeFloat(const std::string& key, float value) override;
    void writeString(const std::string& key, const std::string& value) override;

    // One transaction, one sync, for all of them.
    void writeAll(const std::vector<PrefEntry>& entries) override;
    std::vector<PrefEntry> entries() const override;

    const std::filesystem::path& file() const { return file_; }

  private:
    SqlitePreferenceStore(std::filesystem::path file, sqlite3* db, sqlite3_stmt* insert,
                          const std::vector<PrefEntry>& loaded);

    void save(const PrefEntry& entry);
    bool persist(const PrefEntry& entry);
    void reportFailure(int resultCode, const std::string& key);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    MemoryPreferenceStore cache_;
    std::set<int> reportedFailures_;
};

} // namespace woolly
