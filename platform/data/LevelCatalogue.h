#pragma once

#include "platform/core/EngineSystem.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

class Engine;

// The game's levels as the build file (assets/build.json) lists them:
//
//     { "order": ["_Home", "Level1", ..., "Level20"],
//       "draws": [ { "shown": [21, 24], "levels": [5, 13] },
//                  { "shown": [26, 29], "levels": [15, 20] },
//                  { "levels": [5, 20] } ] }
//
// The levels are the entries of the build order after the home scene: level n is the scene
// "Level" + n at build index n, so the number of levels is the order's length less one. The
// level grid has a button for each, Next goes from build index n to n + 1 up to the last level.
// "draws" are the levels a next level is drawn from once the last level has been cleared, by
// the level number shown at the draw: the first entry whose "shown" range holds it, else the
// last entry, which has no "shown" and takes every other number.
class LevelCatalogue : public EngineSystem {
  public:
    struct Range {
        int first = 0;
        int last = -1;
        bool holds(int n) const { return n >= first && n <= last; }
        bool empty() const { return last < first; }
    };

    // The engine's catalogue, read from its asset folder's build file the first time it is asked
    // for; each problem of the file is a data error (one line).
    static const LevelCatalogue& of(Engine& engine);
    // Reads a build file's text; each problem is one line `FILE: /json/pointer: what` in
    // problems(). What cannot be read is left out (a draw that cannot be read is not made).
    static LevelCatalogue fromText(std::string_view text, const std::string& fileName);
    static LevelCatalogue fromFile(const std::filesystem::path& path, const std::string& fileName);

    // Levels 1 to count().
    int count() const { return count_; }
    // The scene of level n.
    static std::string sceneOf(int level) { return "Level" + std::to_string(level); }
    // The levels drawn from when the number shown is `shown`. Every level when the file names
    // no draw (a problem of the file, reported as such).
    Range drawRange(int shown) const;

    // The problems of the file as it was read.
    const std::vector<std::string>& problems() const { return problems_; }
    // Levels no player can reach, one line each: a level of the build order whose scene is not
    // named "Level" + its index (the grid's button and the draws load it by that name), a
    // level without a scene file (its button would load nothing), and a level scene file
    // ("Level" + a number, among `sceneNames`) that the build order does not list. `sceneFile`
    // gives the file of a scene as messages name it.
    std::vector<std::string>
    unreachable(const std::vector<std::string>& sceneNames,
                const std::function<std::string(const std::string&)>& sceneFile) const;

  private:
    struct Draw {
        std::optional<Range> shown;
        Range levels;
    };
    std::string fileName_;
    std::vector<std::string> order_; // the build order as read, entries that are no name as ""
    int count_ = 0;
    std::vector<Draw> draws_;
    std::vector<std::string> problems_;
};

} // namespace woolly
