#pragma once

#include "platform/particles/EmitterRecipe.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace woolly {

// The game's particle effects, one recipe file each (assets/particles/NAME.json, the effect
// named NAME).
class EmitterLibrary {
  public:
    EmitterLibrary() = default;
    explicit EmitterLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Reads every recipe of the folder. A broken file is left out and reported as one line
    // "FILE: PLACE: what"; the others load.
    std::vector<std::string> load();
    void add(EmitterRecipe recipe);
    const EmitterRecipe* find(const std::string& name) const;
    bool has(const std::string& name) const { return find(name) != nullptr; }
    std::vector<std::string> names() const;

  private:
    std::filesystem::path folder_;
    std::map<std::string, EmitterRecipe> recipes_;
};

} // namespace woolly
