#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace woolly {

// Clips and controllers by name from the anims folder (assets/anims/NAME.json, the name
// being the path without ".json", such as "Level1/AxeSwing"), and from the anims folders of
// asset overlays. Each file is read once; a file that cannot be used is reported once, as
// one line naming the file and the place.
class AnimationLibrary {
  public:
    // The folders may be given later, or found when first needed; a name is looked up in
    // them in order.
    void setFolder(std::filesystem::path folder) { folders_ = {std::move(folder)}; }
    void setFolderSource(std::function<std::vector<std::filesystem::path>()> source) {
        folderSource_ = std::move(source);
    }
    const std::vector<std::filesystem::path>& folders();

    // The named clip, or nullptr with `error` set.
    std::shared_ptr<const AnimationClip> clip(const std::string& name, std::string* error);
    // The named controller; a file holding a clip gives a one-state controller playing it.
    std::shared_ptr<const AnimatorController> controller(const std::string& name, std::string* error);

    // Reads every file of the folder; one line per file that cannot be used.
    std::vector<std::string> checkAll();
    // The names of the folder's files, sorted.
    std::vector<std::string> names();

    // Clips and controllers made in code, found by name like those from files.
    void addClip(std::shared_ptr<const AnimationClip> clip);
    void addController(std::shared_ptr<const AnimatorController> controller);

  private:
    struct Entry {
        std::shared_ptr<const AnimationClip> clip;
        std::shared_ptr<const AnimatorController> controller;
        std::string error;
    };
    Entry& load(const std::string& name, int depth);

    std::vector<std::filesystem::path> folders_;
    std::function<std::vector<std::filesystem::path>()> folderSource_;
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace woolly
