#pragma once

#include "platform/core/Texts.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace woolly {

// Every text a player reads, by key, in each language the game speaks: assets/texts/texts.json.
//
//     { "texts": {
//         "home.play": { "en": "Play", "es": "Jugar", ..., "zh-Hans": "开始" },
//         "home.level_n": { "en": "Level {0}", ... } } }
//
// Every key holds all eleven languages. "{0}", "{1}" stand for what the game puts in (a number,
// a sheep's name); each language uses the same ones as English. A text shows in the language
// chosen, and in English where that language lacks it (which --check-data reports).
class TextTable : public Texts {
  public:
    struct Language {
        const char* code; // "pt-BR"
        const char* name; // in the language itself: "Português"
    };
    static constexpr const char* kEnglish = "en";

    // The languages in the order the settings cycle through them, English first.
    static std::span<const Language> languages();
    static const Language* findLanguage(std::string_view code);
    // The game's language for a locale name or browser tag ("pt_BR.UTF-8", "de-AT", "zh-CN",
    // "sr@latin"), or "" when the game does not speak it ("C", "POSIX", "nl_NL").
    static std::string fromLocale(std::string_view locale);
    // The first of the player's languages, most wanted first, that the game speaks, or "".
    static std::string fromLocales(const std::vector<std::string>& locales);
    // The desktop's locale: LC_ALL, else LC_MESSAGES, else LANG (the first one set decides).
    static std::string fromEnvironment();

    // Reads the table; false with one line (`FILE: what` or `FILE:LINE:COLUMN: what`) in
    // `problem` when it cannot be used, and the table stays empty.
    bool loadFile(const std::filesystem::path& path, const std::string& shownName, std::string* problem);
    bool loadText(std::string_view text, const std::string& shownName, std::string* problem);

    // Each problem of the table, one line: a language missing from a key, an unknown language,
    // a placeholder that differs from English's.
    std::vector<std::string> check() const;

    const std::string& language() const override { return language_; }
    bool setLanguage(std::string_view code) override;
    std::uint64_t serial() const override { return serial_; }
    bool has(std::string_view key) const override { return texts_.count(std::string(key)) != 0; }
    std::string text(std::string_view key) const override;
    std::string format(std::string_view key, const std::vector<std::string>& args) const override;
    std::string textIn(std::string_view key, std::string_view language) const;
    static std::string fill(std::string pattern, const std::vector<std::string>& args);
    // Every key with its text in `language`, in key order (woolly --texts).
    std::vector<std::pair<std::string, std::string>> entries(std::string_view language) const;
    const std::string& fileName() const { return fileName_; }

  private:
    std::map<std::string, std::map<std::string, std::string>> texts_;
    std::vector<std::string> unknownLanguages_;
    std::string language_ = kEnglish;
    std::uint64_t serial_ = 0;
    std::string fileName_;
};

} // namespace woolly
