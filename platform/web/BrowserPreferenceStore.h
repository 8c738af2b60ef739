#pragma once

#include "platform/PreferenceStore.h"
#include "platform/core/MemoryPreferenceStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace woolly {

// The preferences of the web page: one row per key in the browser's IndexedDB (database
// "woolly", object store "prefs": the key, and {type: "int" | "float" | "string", value}), the
// same keys and units as the desktop's SQLite store.
//
// The page script (platform/web/page/page.js) reads every row before the game starts; reads
// never go to the browser again. Each write is one IndexedDB transaction, and the writes of a
// PreferenceStore::Transaction are one together, so a closed tab, a reload or a crash keeps the
// state before or after a unit, never a part of it. A unit the browser refuses (quota, private
// mode) stays in memory, goes again with the next one, and turns saving off for the run.
//
// A row the game cannot use (no {type, value} record, a value not of its type, one the game's
// check refuses) is moved, as it was, to the object store "aside" under its own key ("KEY
// damaged-N") and the key reads as never written; the player is told through damage().
//
// One tab plays: the page holds the store for this tab (Web Locks) before the game starts, so a
// store is only ever written by one tab at a time.
//
// The first start on this store carries over the progress of the page's earlier builds, which
// kept the desktop's SQLite file in an emscripten IDBFS folder: the page puts that file into
// `oldFolder` and the store reads it (with the same checks) and writes it as rows, once.
class BrowserPreferenceStore : public PreferenceStore {
  public:
    // Never nullptr. `*problem` is cleared, or set to one line about what was found and done
    // (rows set aside, no store that can be written, the old folder's store damaged). `check`
    // judges each stored entry, as on the desktop.
    static std::unique_ptr<BrowserPreferenceStore> open(const std::filesystem::path& oldFolder,
                                                        std::string* problem, PrefCheck check = {});
    ~BrowserPreferenceStore() override;
    BrowserPreferenceStore(const BrowserPreferenceStore&) = delete;
    BrowserPreferenceStore& operator=(const BrowserPreferenceStore&) = delete;

    int32_t readInt(const std::string& key) const override { return cache_.readInt(key); }
    float readFloat(const std::string& key) const override { return cache_.readFloat(key); }
    std::string readString(const std::string& key) const override { return cache_.readString(key); }

    void writeInt(const std::string& key, int32_t value) override;
    void writeFloat(const std::string& key, float value) override;
    void writeString(const std::string& key, const std::string& value) override;

    std::vector<PrefEntry> entries() const override { return cache_.entries(); }

    // The page found that the browser refused a unit: saving is off for the run.
    static void refused(const std::string& why);

  protected:
    void transactionEnded() override;

  private:
    BrowserPreferenceStore() = default;
    void save(const PrefEntry& entry);
    void commitWaiting();

    MemoryPreferenceStore cache_;
    // Keys written in the open transaction, in the order written.
    std::vector<std::string> waiting_;
};

} // namespace woolly
