#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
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

// Finds another stored entry by key (nullptr when the store holds none under that key or only
// one it could not decode).
using PrefLookup = std::function<const PrefEntry*(const std::string& key)>;

// Says what is wrong with a stored entry the game could not use (a value out of its key's
// range, a key of the wrong type, a value that contradicts another key), or "" when the entry
// is fine. The game gives one to the store it opens; the store sets such entries aside as it
// does damaged ones.
using PrefCheck = std::function<std::string(const PrefEntry& entry, const PrefLookup& stored)>;

// What a store found damaged when it opened, and set aside (kept, never deleted): the player
// is told once, in that run.
struct PrefDamage {
    // The whole store could not be used: the game starts from its defaults.
    bool wholeStore = false;
    // Otherwise the keys of the entries set aside alone; every other key was kept.
    std::vector<std::string> keys;

    bool any() const { return wholeStore || !keys.empty(); }
};

// The key/value memory the game keeps across runs (progress, settings, counters).
// Keys are case-sensitive; a key never written reads as 0, 0.0f or "". Keys are never
// deleted. Main thread only.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    // Writes that belong together (a level's progress, a purchase and its price): every write
    // made while a Transaction lives is kept across runs together with the others, or none of
    // them is (the process killed in between, a full disk). Each write is readable and
    // observed at once, as any other. Transactions nest: an inner one joins the outer.
    class Transaction {
      public:
        explicit Transaction(PreferenceStore& store) : store_(store) { store_.beginUnit(); }
        ~Transaction() { store_.endUnit(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

      private:
        PreferenceStore& store_;
    };

    virtual int32_t readInt(const std::string& key) const = 0;
    virtual float readFloat(const std::string& key) const = 0;
    virtual std::string readString(const std::string& key) const = 0;

    virtual void writeInt(const std::string& key, int32_t value) = 0;
    virtual void writeFloat(const std::string& key, float value) = 0;
    virtual void writeString(const std::string& key, const std::string& value) = 0;

    // Writes every entry, in order, in one Transaction: a store on disk keeps either all of
    // them or, cut off by a kill, none. Each is observed as a write of its own, in order.
    void writeAll(const std::vector<PrefEntry>& entries);

    // Every stored key, sorted by key in byte order.
    virtual std::vector<PrefEntry> entries() const = 0;

    // Called after every write, once the new value is readable (the headless trace writes a
    // `pref` line from it). An empty function removes the observer.
    void setWriteObserver(std::function<void(const PrefEntry&)> observer);

    // "" while what is written is kept across runs; else one line saying why it is not (the
    // store could not be opened for writing, the disk refuses writes). The first problem stays.
    const std::string& saveProblem() const { return saveProblem_; }
    // Marks the store as one whose writes are kept for this run only; `heldElsewhere` when the
    // reason is another copy of the game playing on the same store.
    void setSaveProblem(const std::string& problem, bool heldElsewhere = false);
    // Whether saving is off because another copy of the game holds the store.
    bool heldElsewhere() const { return heldElsewhere_; }

    // What was found damaged and set aside when the store opened (nothing for a sound store).
    const PrefDamage& damage() const { return damage_; }
    void setDamage(PrefDamage damage) { damage_ = std::move(damage); }

  protected:
    void notifyWrite(const PrefEntry& entry) const;
    bool inTransaction() const { return unitDepth_ > 0; }
    // The outermost transaction has ended: what it wrote is to be kept now.
    virtual void transactionEnded() {}

  private:
    void beginUnit() { ++unitDepth_; }
    void endUnit();

    std::function<void(const PrefEntry&)> writeObserver_;
    std::string saveProblem_;
    bool heldElsewhere_ = false;
    PrefDamage damage_;
    int unitDepth_ = 0;
};

} // namespace woolly
