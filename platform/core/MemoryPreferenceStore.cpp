/*
 * Keeps preferences in an ordered map with one typed entry per key. A typed write replaces the
 * entry, whatever its type was, and then tells the observer, while put changes the same map
 * silently. Typed reads share a lookup that also checks the type, so a mismatch reads like a
 * missing key.
 */
#include "platform/core/MemoryPreferenceStore.h"

#include <utility>

namespace woolly {

int32_t MemoryPreferenceStore::readInt(const std::string& key) const {
    const PrefEntry* entry = find(key, PrefType::Int);
    return entry ? entry->intValue : 0;
}

float MemoryPreferenceStore::readFloat(const std::string& key) const {
    const PrefEntry* entry = find(key, PrefType::Float);
    return entry ? entry->floatValue : 0.0f;
}

std::string MemoryPreferenceStore::readString(const std::string& key) const {
    const PrefEntry* entry = find(key, PrefType::String);
    return entry ? entry->stringValue : std::string();
}

void MemoryPreferenceStore::writeInt(const std::string& key, int32_t value) {
    store(PrefEntry::ofInt(key, value));
}

void MemoryPreferenceStore::writeFloat(const std::string& key, float value) {
    store(PrefEntry::ofFloat(key, value));
}

void MemoryPreferenceStore::writeString(const std::string& key, const std::string& value) {
    store(PrefEntry::ofString(key, value));
}

// The copies come out in key order, because the map is sorted.
std::vector<PrefEntry> MemoryPreferenceStore::entries() const {
    std::vector<PrefEntry> result;
    result.reserve(entries_.size());
    for (const auto& [key, entry] : entries_)
        result.push_back(entry);
    return result;
}

void MemoryPreferenceStore::put(const PrefEntry& entry) {
    entries_.insert_or_assign(entry.key, entry);
}

// The pointer leads into the map, so a later write to the same key changes the entry behind it.
const PrefEntry* MemoryPreferenceStore::entry(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

// After writeInt("a", 3), a lookup of "a" as Float gives nullptr, so readFloat("a") returns 0.0f.
const PrefEntry* MemoryPreferenceStore::find(const std::string& key, PrefType type) const {
    auto it = entries_.find(key);
    if (it == entries_.end() || it->second.type != type) return nullptr;
    return &it->second;
}

void MemoryPreferenceStore::store(PrefEntry entry) {
    auto it = entries_.insert_or_assign(entry.key, std::move(entry)).first;
    // Runs after the map is updated, so the observer is handed the entry as stored.
    notifyWrite(it->second);
}

} // namespace woolly
