#include "platform/data/JsonFolder.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace woolly {

namespace fs = std::filesystem;

std::string JsonFolder::lineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

std::vector<std::string>
JsonFolder::read(const fs::path& folder, const std::string& shown,
                 const std::function<std::string(const nlohmann::json&, const std::string&)>& take) {
    std::vector<std::string> problems;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return problems;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string name = shown + "/" + file.filename().string();
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            problems.push_back(name + ": cannot be read");
            continue;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            problems.push_back(name + ":" + lineAndColumn(text, e.byte) + ": not valid JSON");
            continue;
        }
        const std::string error = take(doc, file.stem().string());
        if (!error.empty()) problems.push_back(name + ": " + error);
    }
    return problems;
}

} // namespace woolly
