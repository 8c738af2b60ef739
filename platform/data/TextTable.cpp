/*
 * Keeps the game's texts by key and language code, loaded from JSON, and answers lookups in the
 * chosen language, falling back to English and then to the key itself. Loading rejects a table of
 * the wrong shape as a whole, while gaps and mismatches between languages are left for check() to
 * list. format() looks a text up and then puts the arguments into its numbered places. The locale
 * functions turn system locale names into codes from the same fixed list that setLanguage()
 * accepts.
 */
#include "platform/data/TextTable.h"

#include "platform/data/JsonText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace woolly {

namespace {

// The order is the one languages() hands out. findLanguage() compares codes exactly, so their case
// matters. A language added here also needs adding to the code lists written out in the --lang
// option's texts, and to fromLocale() if its code holds more than the bare language.
constexpr TextTable::Language kLanguages[] = {
    {"en", "English"}, {"es", "Español"},  {"pt-BR", "Português"},  {"fr", "Français"},
    {"de", "Deutsch"}, {"it", "Italiano"}, {"ru", "Русский"},       {"tr", "Türkçe"},
    {"ja", "日本語"},  {"ko", "한국어"},   {"zh-Hans", "简体中文"},
};

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 text can be where char is signed.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The placeholders "{0}", "{1}" ... a text uses, as a set.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    // A set ignores order and repeats, so "{1} of {0}" matches "{0}: {0} of {1}". The search goes
    // on from just after the brace, not after the closing one, so in "{{0}" the first brace is
    // rejected and the inner {0} still found.
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        const std::size_t end = text.find('}', at);
        if (end == std::string::npos) break;
        const std::string inside = text.substr(at + 1, end - at - 1);
        // The emptiness test is needed because all_of is true for an empty range, which would let
        // "{}" count.
        if (!inside.empty() &&
            std::all_of(inside.begin(), inside.end(), [](char c) { return c >= '0' && c <= '9'; }))
            out.insert(inside);
    }
    return out;
}

std::string inQuotes(std::string_view s) {
    std::string quoted;
    quoted.reserve(s.size() + 2);
    quoted += '"';
    quoted += s;
    quoted += '"';
    return quoted;
}

} // namespace

std::span<const TextTable::Language> TextTable::languages() {
    return kLanguages;
}

// Returns a pointer into the constant table, valid for the whole run, or nullptr for an unknown
// code.
const TextTable::Language* TextTable::findLanguage(std::string_view code) {
    for (const Language& l : kLanguages)
        if (code == l.code) return &l;
    return nullptr;
}

// Traced for "pt_BR.UTF-8": cut at the dot and lowered to "pt_br", then "pt-br", whose first part
// "pt" gives "pt-BR". With neither '.' nor '@', both finds give npos and the whole name is kept.
std::string TextTable::fromLocale(std::string_view locale) {
    // "ll_RR.charset@modifier" or "ll-Script-RR": the language, then what narrows it.
    std::string name = lower(locale.substr(0, std::min(locale.find('.'), locale.find('@'))));
    std::replace(name.begin(), name.end(), '_', '-');
    const std::string lang = name.substr(0, name.find('-'));
    if (lang.empty() || lang == "c" || lang == "posix") return {};
    if (lang == "pt") return "pt-BR"; // the one Portuguese the game speaks
    // Any Chinese locale ends here, "zh-TW" included. The loop below could match neither this code
    // nor "pt-BR", since it compares the bare language with the full code.
    if (lang == "zh") return "zh-Hans";
    for (const Language& l : kLanguages)
        if (lang == l.code) return l.code;
    return {};
}

// Passes over languages the game lacks: {"nl-NL", "de-AT"} gives "de".
std::string TextTable::fromLocales(const std::vector<std::string>& locales) {
    for (const std::string& l : locales)
        if (std::string code = fromLocale(l); !code.empty()) return code;
    return {};
}

// The first variable that is set and not empty decides, even if the game does not speak its
// language: LC_ALL=C with LANG=de_DE gives "", not "de".
std::string TextTable::fromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return fromLocale(value);
    return {};
}

bool TextTable::loadFile(const std::filesystem::path& path, const std::string& shownName,
                         std::string* problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (problem) *problem = shownName + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str(), shownName, problem);
}

// Clears the old table before parsing, so texts of two files never mix. serial_ is not touched
// here; only setLanguage() raises it.
bool TextTable::loadText(std::string_view text, const std::string& shownName, std::string* problem) {
    texts_.clear();
    unknownLanguages_.clear();
    fileName_ = shownName;
    std::string where;
    const auto doc = JsonText::parse(text, &where);
    // Empties the table again, so a file that fails halfway leaves no half-read texts to be looked
    // up.
    auto fail = [&](const std::string& what) {
        texts_.clear();
        if (problem) *problem = what;
        return false;
    };
    if (!doc) return fail(shownName + ":" + where);
    if (!doc->is_object() || !doc->contains("texts") || !(*doc)["texts"].is_object())
        return fail(shownName + ": /texts: missing, or not an object of keys");
    for (const auto& [key, byLanguage] : (*doc)["texts"].items()) {
        const std::string place = shownName + ": /texts/" + key;
        if (!byLanguage.is_object()) return fail(place + ": not an object of languages");
        // Creates the entry even when the key lists no language, so check() can report each one as
        // missing.
        auto& entry = texts_[key];
        for (const auto& [code, value] : byLanguage.items()) {
            if (!value.is_string()) return fail(place + "/" + code + ": not a text");
            // An unknown code is only noted for check(), not refused. Its text is stored too, but
            // setLanguage() will not select it.
            if (!findLanguage(code))
                unknownLanguages_.push_back(place + ": " + inQuotes(code) +
                                            " is not a language the game speaks");
            entry[code] = value.get<std::string>();
        }
    }
    for (const auto& [key, value] : doc->items())
        if (key != "texts" && key != "comment") return fail(shownName + ": /" + key + ": unknown key");
    return true;
}

std::vector<std::string> TextTable::check() const {
    std::vector<std::string> out = unknownLanguages_;
    for (const auto& [key, byLanguage] : texts_) {
        const std::string place = fileName_ + ": /texts/" + key;
        // A key without English text has nothing to compare places with, so that test is skipped
        // for it; the missing English is reported by the loop.
        auto english = byLanguage.find(kEnglish);
        for (const Language& l : kLanguages) {
            auto it = byLanguage.find(l.code);
            if (it == byLanguage.end()) {
                out.push_back(place + ": no " + inQuotes(l.code) + " text");
                continue;
            }
            if (it->second.empty()) out.push_back(place + "/" + l.code + ": empty");
            if (it->second.find_first_of("\t\n\r") != std::string::npos)
                out.push_back(place + "/" + l.code + ": holds a tab or a line break (a text's box wraps it)");
            if (english != byLanguage.end() && placeholders(it->second) != placeholders(english->second))
                out.push_back(place + "/" + l.code + ": its {N} places differ from English's");
        }
    }
    return out;
}

// The serial rises only when the language really changes, so a holder of an older number can tell
// that its texts are out of date. An unknown code changes nothing.
bool TextTable::setLanguage(std::string_view code) {
    const Language* l = findLanguage(code);
    if (!l) return false;
    if (language_ != l->code) {
        language_ = l->code;
        ++serial_;
    }
    return true;
}

std::string TextTable::text(std::string_view key) const {
    return textIn(key, language_);
}

// Tries the language asked for, then English, then gives back the key, so a gap shows on screen as
// something like "home.play". An empty text counts as found and does not fall back.
std::string TextTable::textIn(std::string_view key, std::string_view language) const {
    auto entry = texts_.find(std::string(key));
    if (entry == texts_.end()) return std::string(key);
    if (auto it = entry->second.find(std::string(language)); it != entry->second.end()) return it->second;
    if (auto it = entry->second.find(kEnglish); it != entry->second.end()) return it->second;
    return std::string(key);
}

// Works in one pass into a separate string: "Level {0}" with {"12"} gives "Level 12". Text put in
// is not scanned again, so an argument that itself holds "{1}" appears as it is.
std::string TextTable::fill(std::string pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t end = pattern.find('}', i);
            if (end != std::string::npos && end > i + 1) {
                const std::string inside = pattern.substr(i + 1, end - i - 1);
                // At most two digits count, which also keeps stoul from overflowing; "{100}" is
                // copied as plain text.
                if (std::all_of(inside.begin(), inside.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                    inside.size() < 3) {
                    const std::size_t n = std::stoul(inside);
                    // A number with no argument puts in nothing, so "{3}" with two arguments
                    // disappears.
                    if (n < args.size()) out += args[n];
                    // Stops on the closing brace, and the loop's ++i steps over it.
                    i = end;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string TextTable::format(std::string_view key, const std::vector<std::string>& args) const {
    return fill(text(key), args);
}

std::vector<std::pair<std::string, std::string>> TextTable::entries(std::string_view language) const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(texts_.size());
    for (const auto& [key, byLanguage] : texts_)
        out.emplace_back(key, textIn(key, language));
    return out;
}

} // namespace woolly
