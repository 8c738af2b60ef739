#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace woolly {

class Engine;

// The game's own settings that are not code, read from assets/config/game.json:
//
//     { "privacyUrl": "https://example.org/woolly-road/privacy" }
//
// privacyUrl: the privacy-policy page that the home screen's privacy button opens. The one
// in the file is a placeholder until the game has its own page.
class GameConfig {
  public:
    static constexpr const char* kDefaultPrivacyUrl = "https://example.org/woolly-road/privacy";

    // A missing or broken file, or a bad value, is one line in `problem` (naming the file
    // and the key); the values that could not be read keep their defaults.
    static GameConfig fromText(std::string_view text, const std::string& fileName, std::string* problem);
    static GameConfig fromFile(const std::filesystem::path& path, const std::string& fileName,
                               std::string* problem);
    // The game's file in the engine's asset folder; a problem is reported as a data error.
    static GameConfig fromAssets(Engine& engine);

    const std::string& privacyUrl() const { return privacyUrl_; }

  private:
    std::string privacyUrl_ = kDefaultPrivacyUrl;
};

} // namespace woolly
