#pragma once

#include "platform/render/Sprite.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace woolly {

// Every sprite of the game: assets/sprites/FOLDER/NAME.svg, one file a sprite, named by its
// file name without ".svg" (folders only sort the art by scene; names are unique across
// them). The SVG subset the game draws is in docs/art.md.
class SpriteLibrary {
  public:
    // Reads every .svg file below the folder. Each problem is one line naming the file and
    // the place; a sprite whose file cannot be read is left out, the others load.
    // `display` names a file in problems (default: its path as given).
    void loadFolder(const std::filesystem::path& folder, std::vector<std::string>& problems,
                    const std::function<std::string(const std::filesystem::path&)>& display = {});
    // Reads one SVG document as the sprite `name`; `file` names it in problems.
    void loadText(const std::string& text, const std::string& name, const std::string& file,
                  std::vector<std::string>& problems);
    // Adds or replaces a sprite made in code.
    void add(std::shared_ptr<Sprite> sprite);

    const Sprite* find(const std::string& name) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }
    // Every name, in order.
    std::vector<std::string> names() const;
    // The folder below the library's root that a sprite's file is in ("" for one made in code).
    std::string folderOf(const std::string& name) const;
    std::size_t size() const { return sprites_.size(); }

  private:
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::string, std::less<>> folders_;
};

} // namespace woolly
