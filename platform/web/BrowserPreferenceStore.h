#pragma once

#include "platform/PreferenceStore.h"

#include <filesystem>
#include <memory>
#include <string>

namespace woolly {

// The preferences of the web page: the desktop's SQLite store (same keys, same handling of a
// damaged file) in a folder that the page keeps in the browser's IndexedDB. After every write
// the folder is copied to IndexedDB in one transaction, so a closed tab or a reload keeps the
// state before or after the write, never a part of it. The page mounts the folder and fills it
// from IndexedDB before the game starts.
class BrowserPreferenceStore : public PreferenceStore {
  public:
    // As SqlitePreferenceStore::open, in the mounted `folder`.
    static std::unique_ptr<BrowserPreferenceStore> open(const std::filesystem::path& folder,
                                                        std::string* problem);
    ~BrowserPreferenceStore() override;

    int32_t readInt(const std::string& key) const override { return store_->readInt(key); }
    float readFloat(const std::string& key) const override { return store_->readFloat(key); }
    std::string readString(const std::string& key) const override { return store_->readString(key); }

    void writeInt(const std::string& key, int32_t value) override;
    void writeFloat(const std::string& key, float value) override;
    void writeString(const std::string& key, const std::string& value) override;

    std::vector<PrefEntry> entries() const override { return store_->entries(); }

  private:
    explicit BrowserPreferenceStore(std::unique_ptr<PreferenceStore> store);
    void written(const PrefEntry& entry);

    std::unique_ptr<PreferenceStore> store_;
};

} // namespace woolly
