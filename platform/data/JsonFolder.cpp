/*
 * Walks one folder's JSON files and hands each parsed document to a callback, collecting problems
 * as it goes. A file that cannot be read, parsed or accepted adds one line and the loop moves on,
 * so one bad file does not hide the rest.
 */
#include "platform/data/JsonFolder.h"

#include "platform/core/FileText.h"
#include "platform/data/JsonText.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace woolly {

namespace fs = std::filesystem;

std::vector<std::string>
JsonFolder::read(const fs::path& folder, const std::string& shown,
                 const std::function<std::string(const nlohmann::json&, const std::string&)>& take) {
    std::vector<std::string> problems;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return problems;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no defined order; sorting makes the order of calls and problems
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string name = shown + "/" + file.filename().string();
        std::string text, why;
        if (!FileText::read(file, FileText::kDataMost, text, why)) {
            problems.push_back(name + ": " + why);
            continue;
        }
        std::string where;
        const auto doc = JsonText::parse(text, &where);
        if (!doc) {
            // No space after this colon: `where` already begins with the line and column, giving
            // "file.json:3:7: ...".
            problems.push_back(name + ":" + where);
            continue;
        }
        const std::string error = take(*doc, file.stem().string());
        if (!error.empty()) problems.push_back(name + ": " + error);
    }
    return problems;
}

} // namespace woolly
