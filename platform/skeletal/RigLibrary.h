#pragma once

#include "platform/skeletal/Rig.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

// The rigs of the game, read once each from FOLDER/NAME.json and kept. A rig that is missing
// or broken is reported once (one line naming the file and place) and reads as none.
class RigLibrary {
  public:
    explicit RigLibrary(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const { return folder_; }

    // The rig, or nullptr with `error` set the first time it is asked for (empty afterwards).
    const Rig* find(std::string_view name, std::string* error);
    // Reads every rig file of the folder and returns each problem as one line: a file that
    // does not read, and a part whose sprite `spriteExists` does not know.
    std::vector<std::string> checkAll(const std::function<bool(const std::string&)>& spriteExists);
    // The name of every rig: each file of the folder and each rig put in from text.
    std::vector<std::string> names() const;
    // Puts a rig read from text under `name` (tests, tools). Returns false with `error`.
    bool addFromText(const std::string& name, const std::string& text, std::string* error);

  private:
    std::vector<std::filesystem::path> files() const;

    std::filesystem::path folder_;
    // Kept for the life of the library (figures hold pointers); nullptr: asked for before
    // and not usable.
    std::map<std::string, std::unique_ptr<Rig>, std::less<>> rigs_;
};

} // namespace woolly
