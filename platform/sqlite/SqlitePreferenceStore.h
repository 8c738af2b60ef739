#pragma once

#include "platform/PreferenceStore.h"
#include "platform/core/MemoryPreferenceStore.h"
#include "platform/sqlite/StoreLock.h"

#include <filesystem>
#include <functional>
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
// off by a kill is either whole or absent. The writes of a PreferenceStore::Transaction are
// committed together when it ends.
//
// A file that is not a usable store is never deleted or overwritten: it is moved aside to
// `prefs.db.damaged-N` and the game starts from defaults. A sound file with a few unusable
// entries (damaged, or refused by the game's check) keeps every other entry: a copy of the
// file as it was goes to `prefs.db.damaged-N` and only those entries leave the store.
//
// One copy of the game writes the store: it holds `prefs.db.lock` while the store is open. A
// second copy started on the same folder reads the store as it stands and plays without
// saving (heldElsewhere()), so that neither copy writes over what the other saved.
//
// When no writable store can be had (a read-only folder, a full disk), the store keeps what
// it could read and every write in memory for the run, and says so in saveProblem(). A write
// the disk refuses is logged (once per kind of failure), kept in memory, and tried again with
// the next write that goes to disk and when the store closes.
class SqlitePreferenceStore : public PreferenceStore {
  public:
    // Opens (or creates) `dataDir/prefs.db`, creating the folder if needed. Never nullptr.
    // `*problem` is cleared, or set to one line about what was found and done (a damaged file
    // moved aside, entries set aside, no store that can be written). `check` judges each
    // stored entry; entries it refuses are set aside.
    static std::unique_ptr<SqlitePreferenceStore> open(const std::filesystem::path& dataDir,
                                                       std::string* problem, PrefCheck check = {});

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    int32_t readInt(const std::string& key) const override;
    float readFloat(const std::string& key) const override;
    std::string readString(const std::string& key) const override;

    void writeInt(const std::string& key, int32_t value) override;
    void writeFloat(const std::string& key, float value) override;
    void writeString(const std::string& key, const std::string& value) override;

    std::vector<PrefEntry> entries() const override;

    const std::filesystem::path& file() const { return file_; }
    // Whether writes reach the disk at all (false: memory only, see saveProblem()).
    bool writable() const { return insert_ != nullptr; }

    // For tests of a failing disk: asked before each entry goes to disk; true makes the disk
    // refuse that write as a full disk would. Unset: the disk takes everything.
    void setWriteFault(std::function<bool(const PrefEntry&)> refuses) { writeFault_ = std::move(refuses); }

  protected:
    void transactionEnded() override;

  private:
    SqlitePreferenceStore(std::filesystem::path file, sqlite3* db, sqlite3_stmt* insert,
                          const std::vector<PrefEntry>& loaded);

    void save(const PrefEntry& entry);
    // Commits the entries waiting for the disk in one transaction; false if the disk refused.
    bool persistWaiting();
    bool insert(const PrefEntry& entry, int& rc);
    void reportFailure(int resultCode, const std::string& key);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    MemoryPreferenceStore cache_;
    // Keys written but not yet on disk (in a transaction, or refused), in the order written.
    std::vector<std::string> waiting_;
    std::set<int> reportedFailures_;
    std::function<bool(const PrefEntry&)> writeFault_;
    // A write has waited for a locked store in vain; later ones do not wait until one succeeds.
    bool waitSpent_ = false;
    StoreLock lock_;
};

} // namespace woolly
