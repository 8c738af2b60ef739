#pragma once

#include "platform/PreferenceStore.h"

#include <map>

namespace woolly {

// Preferences held in memory only: the headless twin of the on-disk store, and the cache
// behind it. Everything is gone when the object is.
class MemoryPreferenceStore : public PreferenceStore {
  public:
    int32_t readInt(const std::string& key) const override;
    float readFloat(const std::string& key) const override;
    std::string readString(const std::string& key) const override;

    void writeInt(const std::string& key, int32_t value) override;
    void writeFloat(const std::string& key, float value) override;
    void writeString(const std::string& key, const std::string& value) override;

    std::vector<PrefEntry> entries() const override;

    // Stores a whole entry (replacing whatever the key held) without telling the observer.
    void put(const PrefEntry& entry);
    // What the key holds, of whatever type; nullptr when it was never written.
    const PrefEntry* entry(const std::string& key) const;

  private:
    const PrefEntry* find(const std::string& key, PrefType type) const;
    void store(PrefEntry entry);

    std::map<std::string, PrefEntry> entries_;
};

} // namespace woolly
