#include "platform/particles/EmitterLibrary.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace woolly {

namespace fs = std::filesystem;

namespace {

std::string lineAndColumn(const std::string& text, std::size_t byte) {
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

} // namespace

std::vector<std::string> EmitterLibrary::load() {
    std::vector<std::string> problems;
    std::error_code ec;
    if (folder_.empty() || !fs::is_directory(folder_, ec)) return problems;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder_, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string shown = "assets/particles/" + file.filename().string();
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            problems.push_back(shown + ": cannot be read");
            continue;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            problems.push_back(shown + ":" + lineAndColumn(text, e.byte) + ": not valid JSON");
            continue;
        }
        std::string error;
        EmitterRecipe recipe = parseEmitterRecipe(doc, file.stem().string(), &error);
        if (!error.empty()) {
            problems.push_back(shown + ": " + error);
            continue;
        }
        add(std::move(recipe));
    }
    return problems;
}

void EmitterLibrary::add(EmitterRecipe recipe) {
    std::string name = recipe.name;
    recipes_[name] = std::move(recipe);
}

const EmitterRecipe* EmitterLibrary::find(const std::string& name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

std::vector<std::string> EmitterLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, r] : recipes_)
        out.push_back(name);
    return out;
}

} // namespace woolly
