#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipRecipe.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace woolly {

// The game's clips, one recipe file each (assets/audio/NAME.json, the clip named NAME).
// Lengths come from the recipes alone; a clip's samples are made the first time they are
// needed (headless runs never need them) and kept.
class AudioLibrary {
  public:
    AudioLibrary() = default;
    explicit AudioLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Reads every recipe of the folder. A broken file is left out and reported as one line
    // "FILE: PLACE: what"; the others load. A missing folder is no clips and no problem.
    std::vector<std::string> load();
    // Adds (or replaces) one recipe.
    void add(ClipRecipe recipe);

    bool has(const std::string& name) const { return recipes_.count(name) != 0; }
    // Seconds the clip plays for; 0 when there is no such clip.
    float clipLength(const std::string& name) const;
    const ClipRecipe* recipe(const std::string& name) const;
    // The clip's samples, made on first use; nullptr when there is no such clip. Safe to call
    // from a second thread that makes clips ahead of time (recipes are only added at load).
    const AudioClip* clip(const std::string& name);
    std::vector<std::string> names() const;

  private:
    std::filesystem::path folder_;
    std::map<std::string, ClipRecipe> recipes_;
    std::map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::mutex clipsMutex_;
};

} // namespace woolly
