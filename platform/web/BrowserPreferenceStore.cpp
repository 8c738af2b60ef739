/*
 * Keeps preferences in a memory cache and passes every change on to the page's script as JSON.
 * Opening a store reads the page's rows once, decodes them, lets the game's check judge them, and
 * fills the cache with those that pass; the rest are handed back to be set aside. Later writes
 * update the cache at once and queue their key, and the queue leaves as one unit, straight away or
 * when the open transaction ends. Refusals come back through an exported C function, which finds
 * the store through a file-wide pointer.
 */
#include "platform/web/BrowserPreferenceStore.h"

#include "platform/sqlite/SqlitePreferenceStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace woolly {

namespace {

using json = nlohmann::json;

// The store that refusals from the page are reported to. It owns nothing: the caller of open()
// holds the store, and the destructor clears this.
BrowserPreferenceStore* current = nullptr;

// What the page read before the game started, as JSON: {"problem": "" or why nothing can be
// saved, "rows": [{"key": KEY as text, "textKey": whether the stored key is text, "record":
// the stored value}]}. Numbers JSON has no room for (NaN, infinities) come as {"$number": "NaN"}.
// clang-format off
EM_JS(char*, webStoreRead, (), {
    const store = Module.woollyStore;
    const s = JSON.stringify({problem: store.problem || "", rows: store.rows.map(r => ({
        key: String(r.key), textKey: typeof r.key === "string", record: r.value}))},
        (k, v) => typeof v === "number" && !isFinite(v) ? {"$number": String(v)}
                : typeof v === "bigint" ? {"$bigint": String(v)} : v);
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

// One unit of rows [[KEY, TYPE, VALUE], ...] into IndexedDB in one transaction; `carried` marks
// the old folder as carried over in the same one.
// clang-format off
EM_JS(void, webStoreCommit, (const char* rows, int carried), {
    Module.woollyStore.commit(JSON.parse(UTF8ToString(rows)), carried !== 0);
});
// clang-format on

// Moves the rows read at these places (their index in webStoreRead's list), as they were, aside.
// clang-format off
EM_JS(void, webStoreSetAside, (const char* places), {
    Module.woollyStore.setAside(JSON.parse(UTF8ToString(places)));
});
// clang-format on

const char* typeTag(PrefType type) {
    // These tags are stored with the values and must stay the ones decodeRow compares against, or
    // saved rows would read as having an unknown type.
    return type == PrefType::Int ? "int" : type == PrefType::Float ? "float" : "string";
}

json valueOf(const PrefEntry& e) {
    switch (e.type) {
    case PrefType::Int:
        return e.intValue;
    case PrefType::Float:
        // JSON has no NaN or infinities and dump() would write them as null, so they go as text.
        if (!std::isfinite(e.floatValue))
            return std::isnan(e.floatValue) ? "NaN" : e.floatValue > 0 ? "Infinity" : "-Infinity";
        return static_cast<double>(e.floatValue);
    case PrefType::String:
        return e.stringValue;
    }
    return nullptr;
}

// Accepts whole numbers too, since the page's JSON writes 2.0 as 2. The result is empty for
// anything that is neither a number nor one of the three $number texts.
std::optional<float> numberOf(const json& value) {
    if (value.is_number()) return static_cast<float>(value.get<double>());
    if (value.is_object() && value.size() == 1 && value.contains("$number") && value["$number"].is_string()) {
        const std::string text = value["$number"].get<std::string>();
        if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (text == "Infinity") return std::numeric_limits<float>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

// The entry a stored row holds, or why it holds none the game can use.
std::string decodeRow(const json& row, PrefEntry& entry) {
    // Set before any check, so that a failed row still leaves its key for the caller's damage
    // list.
    entry.key = row.value("key", std::string());
    const std::string where = "entry '" + entry.key + "' ";
    if (!row.value("textKey", false)) return "an entry has a key that is not text";
    const json& record = row.contains("record") ? row["record"] : json();
    if (!record.is_object() || !record.contains("type") || !record["type"].is_string() ||
        !record.contains("value"))
        return where + "is not a record of a type and a value";
    const std::string type = record["type"].get<std::string>();
    const json& value = record["value"];
    if (type == "int") {
        // The range is checked at 64 bits, before narrowing: 2147483648 is refused here instead of
        // wrapping to a negative number.
        if (!value.is_number_integer() ||
            value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
            value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
            return where + "does not hold a 32-bit integer";
        entry = PrefEntry::ofInt(entry.key, static_cast<std::int32_t>(value.get<std::int64_t>()));
        return {};
    }
    if (type == "float") {
        const std::optional<float> number = numberOf(value);
        if (!number) return where + "does not hold a number";
        entry = PrefEntry::ofFloat(entry.key, *number);
        return {};
    }
    if (type == "string") {
        if (!value.is_string()) return where + "does not hold text";
        entry = PrefEntry::ofString(entry.key, value.get<std::string>());
        return {};
    }
    return where + "has an unknown type";
}

// For example, one int entry "coins" of 5 becomes [["coins","int",5]]; no entries give [].
std::string rowsOf(const std::vector<PrefEntry>& entries) {
    json rows = json::array();
    for (const PrefEntry& e : entries)
        rows.push_back(json::array({e.key, typeTag(e.type), valueOf(e)}));
    return rows.dump();
}

} // namespace

std::unique_ptr<BrowserPreferenceStore> BrowserPreferenceStore::open(const std::filesystem::path& oldFolder,
                                                                     std::string* problem, PrefCheck check) {
    std::string unused;
    std::string& report = problem ? *problem : unused;
    report.clear();
    std::unique_ptr<BrowserPreferenceStore> store(new BrowserPreferenceStore());
    // Set before the first call to the page, so a refusal of the unit committed further down
    // already finds this store.
    current = store.get();

    char* text = webStoreRead();
    // With exceptions turned off, bad text gives a discarded value that is not an object; it is
    // then treated as a store that could not be read, with no rows.
    const json read = json::parse(text, nullptr, false);
    // The page's script allocated the text with malloc; the parsed JSON holds its own copies.
    std::free(text);
    const std::string refused =
        read.is_object() ? read.value("problem", std::string()) : "the page read no store";
    if (!refused.empty()) {
        report = refused + "; progress is kept for this run only";
        store->setSaveProblem(report);
    }

    // Decoded rows first, then the game's check of each beside the others, as on the desktop.
    std::vector<std::pair<std::size_t, PrefEntry>> decoded;
    std::vector<std::pair<std::size_t, std::string>> bad; // place in the list, why
    PrefDamage damage;
    const json& rows =
        read.is_object() && read.contains("rows") && read["rows"].is_array() ? read["rows"] : json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PrefEntry entry;
        std::string why = rows[i].is_object() ? decodeRow(rows[i], entry) : "an entry is not a row";
        if (why.empty()) {
            decoded.emplace_back(i, entry);
        } else {
            bad.emplace_back(i, why);
            damage.keys.push_back(entry.key);
        }
    }
    // Points into `decoded`, which must not grow from here on. The check sees every decoded entry,
    // even one it refuses later, so its verdicts do not depend on the order of the rows.
    std::map<std::string, const PrefEntry*> byKey;
    for (const auto& [place, entry] : decoded)
        byKey.emplace(entry.key, &entry);
    const PrefLookup lookup = [&](const std::string& key) -> const PrefEntry* {
        auto found = byKey.find(key);
        return found == byKey.end() ? nullptr : found->second;
    };
    for (const auto& [place, entry] : decoded) {
        const std::string why = check ? check(entry, lookup) : std::string();
        if (why.empty()) {
            store->cache_.put(entry);
        } else {
            bad.emplace_back(place, "entry '" + entry.key + "' " + why);
            damage.keys.push_back(entry.key);
        }
    }
    if (!bad.empty()) {
        // Decoding failures were added before check failures, so sorting restores the order of the
        // rows. If row 2 fails decoding and row 0 the check, the report names row 0 "(and 1
        // more)".
        std::sort(bad.begin(), bad.end());
        json places = json::array();
        for (const auto& [place, why] : bad)
            places.push_back(json::array({place, why}));
        webStoreSetAside(places.dump().c_str());
        std::string what = bad.front().second;
        if (bad.size() > 1) what += " (and " + std::to_string(bad.size() - 1) + " more)";
        const std::string line = "the saved progress: " + what +
                                 (refused.empty() ? "; set aside" : "; left out for this run") +
                                 ", every other key is kept";
        report = report.empty() ? line : report + "; " + line;
    }

    // The progress of the earlier builds' folder, once, when this store is new.
    std::error_code ec;
    if (std::filesystem::exists(oldFolder / "prefs.db", ec)) {
        std::string oldProblem;
        std::unique_ptr<SqlitePreferenceStore> old =
            SqlitePreferenceStore::open(oldFolder, &oldProblem, check);
        // Rows that were just set aside count too: old progress is carried over only when the page
        // had no rows at all, so it never overwrites newer values.
        const bool fresh = rows.empty();
        std::vector<PrefEntry> carried = fresh ? old->entries() : std::vector<PrefEntry>{};
        // Put straight into the cache, not through save(), so no write is notified and the entries
        // leave in one unit together with the carried mark.
        for (const PrefEntry& e : carried)
            store->cache_.put(e);
        // Nothing is lost by replacing `damage`: without rows it is still empty.
        if (fresh && old->damage().any()) damage = old->damage();
        // Sent even with no entries, so that the old folder is marked as carried over in that case
        // too.
        webStoreCommit(rowsOf(carried).c_str(), 1);
        const std::string line =
            "the saved progress of the page's earlier build: " + std::to_string(carried.size()) +
            " keys carried over" + (oldProblem.empty() ? "" : " (" + oldProblem + ")");
        if (!oldProblem.empty()) report = report.empty() ? line : report + "; " + line;
    }
    store->setDamage(std::move(damage));
    return store;
}

BrowserPreferenceStore::~BrowserPreferenceStore() {
    commitWaiting();
    // A store opened later may have taken the pointer over; then it stays.
    if (current == this) current = nullptr;
}

void BrowserPreferenceStore::writeInt(const std::string& key, int32_t value) {
    save(PrefEntry::ofInt(key, value));
}

void BrowserPreferenceStore::writeFloat(const std::string& key, float value) {
    save(PrefEntry::ofFloat(key, value));
}

void BrowserPreferenceStore::writeString(const std::string& key, const std::string& value) {
    save(PrefEntry::ofString(key, value));
}

// The cache changes first, so reads see the new value even while a transaction holds the unit
// back.
void BrowserPreferenceStore::save(const PrefEntry& entry) {
    cache_.put(entry);
    // A key waits once, at its first place: writing A, B, A queues A, B.
    if (std::find(waiting_.begin(), waiting_.end(), entry.key) == waiting_.end())
        waiting_.push_back(entry.key);
    notifyWrite(entry);
    if (!inTransaction()) commitWaiting();
}

void BrowserPreferenceStore::transactionEnded() {
    commitWaiting();
}

void BrowserPreferenceStore::commitWaiting() {
    if (waiting_.empty()) return;
    std::vector<PrefEntry> unit;
    // Values are looked up only now, so a key written several times in a transaction is sent once,
    // with its last value.
    for (const std::string& key : waiting_)
        if (const PrefEntry* e = cache_.entry(key)) unit.push_back(*e);
    waiting_.clear();
    webStoreCommit(rowsOf(unit).c_str(), 0);
}

void BrowserPreferenceStore::refused(const std::string& why) {
    if (!current) return;
    // Only the first problem is printed, and one found by open() counts as the first; the stored
    // reason is replaced each time.
    const bool first = current->saveProblem().empty();
    current->setSaveProblem(why);
    if (first) std::fprintf(stderr, "%s\n", why.c_str());
}

} // namespace woolly

// The page script's word that the browser refused a unit of the store.
extern "C" EMSCRIPTEN_KEEPALIVE void woolly_store_refused(const char* why) {
    // A std::string cannot be built from a null pointer, so a missing reason gets a general one.
    woolly::BrowserPreferenceStore::refused(why ? why : "the browser refused to save");
}
