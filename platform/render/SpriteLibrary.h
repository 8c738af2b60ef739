#pragma once

#include "platform/render/Sprite.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace woolly {

// Every sprite of the game, read from assets/sprites/*.json. A file holds
// {"sprites": {"Name": {"size": [w, h], "pivot": [px, py], "pixelsPerUnit": n,
//   "border": [l, b, r, t], "shapes": [shape...]}}}; a shape is
// {"type": "circle"|"ellipse"|"rect"|"polygon"|"path", "center", "radius"|"radii", "size",
//  "corner", "rotation", "points", "closed", "fill", "outline": {"color"|paint, "width"},
//  "opacity"}; a paint is a colour ("#rrggbb(aa)" or [r, g, b(, a)]) or
// {"linear": [[x0, y0], [x1, y1]] | "radial": [[cx, cy], r], "stops": [[at, colour], ...]}.
class SpriteLibrary {
  public:
    // Reads every file of the folder. Each problem is one line naming the file and the place;
    // a broken sprite is left out, the others load.
    // `display` names a file in problems (default: its path as given).
    void loadFolder(const std::filesystem::path& folder, std::vector<std::string>& problems,
                    const std::function<std::string(const std::filesystem::path&)>& display = {});
    // Reads one document (a file's text already parsed); `file` names it in problems.
    void loadDocument(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& problems);
    // Adds or replaces a sprite made in code.
    void add(std::shared_ptr<Sprite> sprite);

    const Sprite* find(const std::string& name) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }
    std::vector<std::string> names() const;
    std::size_t size() const { return sprites_.size(); }

  private:
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

} // namespace woolly
