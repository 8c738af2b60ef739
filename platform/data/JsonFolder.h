#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace woolly {

// A folder of data files, one JSON document each (sound recipes, particle effects).
class JsonFolder {
  public:
    // Hands every FOLDER/*.json to `take` in name order, with the file's stem; `take` returns
    // "" or what is wrong. Returns one line per problem: "SHOWN/FILE: what" (a syntax error
    // as "SHOWN/FILE:LINE:COLUMN: not valid JSON"). A missing folder has no problem.
    static std::vector<std::string>
    read(const std::filesystem::path& folder, const std::string& shown,
         const std::function<std::string(const nlohmann::json& doc, const std::string& stem)>& take);
};

} // namespace woolly
