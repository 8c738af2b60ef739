#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace woolly {

// What a preference key holds. A key keeps the type it was written with; reading it as
// another type gives that type's default.
enum class PrefType { Int, Float, String };

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    static PrefEntry ofInt(const std::string& key, int32_t value) {
        PrefEntry e;
        e.key = key;
        e.type = PrefType::Int;
        e.intValue = value;
        return e;
    }
    static PrefEntry ofFloat(const std::string& key, float value) {
        PrefEntry e;
        e.key = key;
        e.type = PrefType::Float;
        e.floatValue = value;
        return e;
    }
    static PrefEntry ofString(const std::string& key, const std::string& value) {
        PrefEntry e;
        e.key = key;
        e.type = PrefType::String;
        e.stringValue = value;
        return e;
    }
};

// The key/value memory the game keeps across runs (progress, settings, counters).
// Keys are case-sensitive; a key never written reads as 0, 0.0f or "". Keys are never
// deleted. Main thread only.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    virtual int32_t readInt(const std::string& key) const = 0;
    virtual float readFloat(const std::string& key) const = 0;
    virtual std::string readString(const std::string& key) const = 0;

    virtual void writeInt(const std::string& key, int32_t value) = 0;
    virtual void writeFloat(const std::string& key, float value) = 0;
    virtual void writeString(const std::string& key, const std::string& value) = 0;

    // Writes every entry, in order, as one: a store on disk keeps either all of them or, cut
    // off by a kill, none. Each is observed as a write of its own, in order.
    virtual void writeAll(const std::vector<PrefEntry>& entries);

    // Every stored key, sorted by key in byte order.
    virtual std::vector<PrefEntry> entries() const = 0;

    // Called after every write, once the new value is readable (the headless trace writes a
    // `pref` line from it). An empty function removes the observer.
    void setWriteObserver(std::function<void(const PrefEntry&)> observer);

  protected:
    void notifyWrite(const PrefEntry& entry) const;

  private:
    std::function<void(const PrefEntry&)> writeObserver_;
};

} // namespace woolly
