/*
 * Loads rigs by name from JSON files in a folder and keeps them in one map for later lookups. A
 * lookup tries the map first, then reads the file and hands its text to RigReader; a null entry
 * marks a rig whose file failed, so that file is not read again. Checking the whole folder goes
 * through the same lookup and so fills the map too.
 */
#include "platform/skeletal/RigLibrary.h"

#include "platform/core/AssetName.h"
#include "platform/core/FileText.h"
#include "platform/skeletal/RigReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace woolly {

const Rig* RigLibrary::find(std::string_view name, std::string* error) {
    if (auto it = rigs_.find(name); it != rigs_.end()) return it->second.get();
    if (const std::string bad = AssetName::problem(name); !bad.empty()) {
        if (error) *error = "no rig named \"" + std::string(name) + "\" (" + bad + ")";
        return nullptr;
    }
    // The null slot is made before the file is read, so a failure below leaves the mark of a
    // failed rig, and the next call returns at the first line with `error` untouched.
    auto& slot = rigs_[std::string(name)];
    const std::filesystem::path file = folder_ / (std::string(name) + ".json");
    const std::string shown = (folder_.filename() / file.filename()).generic_string();
    std::string text, why;
    if (!FileText::read(file, FileText::kDataMost, text, why)) {
        if (error) *error = shown + (why == "cannot be read" ? ": no such rig file" : ": " + why);
        return nullptr;
    }
    auto rig = RigReader::parse(text, std::string(name), shown, error);
    if (rig) slot = std::make_unique<Rig>(std::move(*rig));
    return slot.get();
}

std::vector<std::filesystem::path> RigLibrary::files() const {
    std::error_code ec;
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.path().extension() == ".json") out.push_back(entry.path());
    // Directory order is unspecified; sorting keeps reports and names in a steady order.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> RigLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& file : files())
        out.push_back(file.stem().string());
    // Skips null marks, and rigs already named by their file.
    for (const auto& [name, rig] : rigs_)
        if (rig && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> RigLibrary::checkAll(const std::function<bool(const std::string&)>& spriteExists) {
    std::vector<std::string> problems;
    for (const auto& file : files()) {
        std::string error;
        const std::string name = file.stem().string();
        const Rig* rig = find(name, &error);
        if (!rig) {
            // Empty when an earlier lookup already failed and told its caller.
            if (!error.empty()) problems.push_back(error);
            continue;
        }
        for (std::size_t i = 0; i < rig->parts.size(); ++i)
            if (spriteExists && !spriteExists(rig->parts[i].sprite))
                problems.push_back((folder_.filename() / file.filename()).generic_string() + ": /parts/" +
                                   std::to_string(i) + "/sprite: no sprite named \"" + rig->parts[i].sprite +
                                   "\"");
    }
    return problems;
}

bool RigLibrary::addFromText(const std::string& name, const std::string& text, std::string* error) {
    auto rig = RigReader::parse(text, name, name + ".json", error);
    if (!rig) return false;
    // Reached only after a good parse, so bad text leaves an entry of this name as it was. A null
    // mark is overwritten, and the rig can then be found.
    rigs_[name] = std::make_unique<Rig>(std::move(*rig));
    return true;
}

} // namespace woolly
