/*
 * Turns a JSON object into one ad unit identifier per kind of ad, keeping only those that pass a
 * strict check of their form. fromFile reads the text and hands it to fromText, which looks up
 * each kind under its adKindName key. A bad key does not stop the others, while an unreadable file
 * or a document that is not an object leaves all three kinds empty. Problems are collected as
 * lines, and a null list just drops them.
 */
#include "platform/ads/AdUnitConfig.h"

#include "platform/core/FileText.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace woolly {

namespace {
constexpr std::string_view kPrefix = "ca-app-pub-";
constexpr std::size_t kAccountDigits = 16;
constexpr std::size_t kUnitDigits = 10;

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}
} // namespace

bool AdUnitConfig::isWellFormedUnitId(std::string_view id) {
    // The length is tested first because the rest relies on it: 38 characters less the 11 of the
    // prefix leave 27, so index 16 is in range for the slash, with 16 digits before it and 10
    // after.
    if (id.size() != kUnitIdLength || id.substr(0, kPrefix.size()) != kPrefix) return false;
    const std::string_view rest = id.substr(kPrefix.size());
    return allDigits(rest.substr(0, kAccountDigits)) && rest[kAccountDigits] == '/' &&
           allDigits(rest.substr(kAccountDigits + 1)) && rest.size() == kAccountDigits + 1 + kUnitDigits;
}

AdUnitConfig AdUnitConfig::fromText(std::string_view text, const std::string& fileName,
                                    std::vector<std::string>* problems) {
    AdUnitConfig config;
    auto problem = [&](const std::string& line) {
        if (problems) problems->push_back(fileName + ": " + line);
    };
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem("not a JSON object; every kind of ad is left without a unit");
        return config;
    }
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        const std::string key = adKindName(kind);
        auto it = doc.find(key);
        if (it == doc.end()) {
            problem("\"" + key + "\": missing; " + key + " ads will not load");
        } else if (!it->is_string()) {
            problem("\"" + key + "\": not a string; " + key + " ads will not load");
        } else if (!isWellFormedUnitId(it->get<std::string>())) {
            problem("\"" + key + "\": \"" + it->get<std::string>() +
                    "\" is not an ad unit identifier (ca-app-pub-, 16 digits, /, 10 digits); " + key +
                    " ads will not load");
        } else {
            config.setUnitId(kind, it->get<std::string>());
        }
    }
    return config;
}

AdUnitConfig AdUnitConfig::fromFile(const std::filesystem::path& path, const std::string& fileName,
                                    std::vector<std::string>* problems) {
    std::string text, why;
    if (!FileText::read(path, FileText::kDataMost, text, why)) {
        if (problems)
            problems->push_back(fileName + ": " + why + "; every kind of ad is left without a unit");
        return {};
    }
    return fromText(text, fileName, problems);
}

} // namespace woolly
