#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

// The texts a player reads, by key, in the run's language: what the engine's objects look
// their words up in. The game's table (data/TextTable, assets/texts/texts.json) is one; an
// engine given none has `NoTexts`, which answers every key with the key itself, in English.
class Texts {
  public:
    virtual ~Texts() = default;

    virtual const std::string& language() const = 0;
    // An unknown code leaves the language as it is (false).
    virtual bool setLanguage(std::string_view code) = 0;
    // Changes with every change of the language, so a drawn text knows to look again.
    virtual std::uint64_t serial() const = 0;
    virtual bool has(std::string_view key) const = 0;
    // The key's text in the language, else in English; a key the table lacks comes back as itself.
    virtual std::string text(std::string_view key) const = 0;
    // The text with "{0}", "{1}" ... replaced by `args`.
    virtual std::string format(std::string_view key, const std::vector<std::string>& args) const = 0;
};

class NoTexts : public Texts {
  public:
    const std::string& language() const override { return language_; }
    bool setLanguage(std::string_view) override { return false; }
    std::uint64_t serial() const override { return 0; }
    bool has(std::string_view) const override { return false; }
    std::string text(std::string_view key) const override { return std::string(key); }
    std::string format(std::string_view key, const std::vector<std::string>&) const override {
        return std::string(key);
    }

  private:
    std::string language_ = "en";
};

} // namespace woolly
