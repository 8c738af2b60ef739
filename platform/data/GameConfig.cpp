/*
 * Reads the game's settings through three entry points that feed each other: fromAssets finds the
 * file, fromFile loads its text, and fromText parses and checks it. Each starts from a
 * default-built config, so a failure at any stage still returns usable settings, with the reason
 * passed back through `problem`.
 */
#include "platform/data/GameConfig.h"

#include "platform/core/Engine.h"
#include "platform/core/FileText.h"
#include "platform/core/SceneSource.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace woolly {

GameConfig GameConfig::fromText(std::string_view text, const std::string& fileName, std::string* problem) {
    GameConfig config;
    auto report = [&](const std::string& line) {
        // Only the first problem is kept, and a null `problem` means the caller does not want it.
        if (problem && problem->empty()) *problem = fileName + ": " + line;
    };
    // The false argument turns exceptions off: bad syntax gives a discarded value, tested next.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        report("not a JSON object");
        return config;
    }
    auto it = doc.find("privacyUrl");
    if (it == doc.end())
        report("\"privacyUrl\": missing");
    else if (!it->is_string() || !(it->get<std::string>().starts_with("https://") ||
                                   it->get<std::string>().starts_with("http://")))
        report("\"privacyUrl\": not a web address (http:// or https://)");
    else
        config.privacyUrl_ = it->get<std::string>();
    return config;
}

GameConfig GameConfig::fromFile(const std::filesystem::path& path, const std::string& fileName,
                                std::string* problem) {
    std::string text, why;
    if (!FileText::read(path, FileText::kDataMost, text, why)) {
        if (problem) *problem = fileName + ": " + why;
        return {};
    }
    return fromText(text, fileName, problem);
}

GameConfig GameConfig::fromAssets(Engine& engine) {
    SceneSource* library = engine.scenes();
    if (!library) return {};
    std::string problem;
    // The file is opened by its full path but named from the root's last folder: root
    // /opt/game/assets is shown as assets/config/game.json.
    GameConfig config =
        fromFile(library->root() / "config" / "game.json",
                 (library->root().filename() / "config" / "game.json").generic_string(), &problem);
    if (!problem.empty()) engine.reportDataError(problem);
    return config;
}

} // namespace woolly
