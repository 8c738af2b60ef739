#include "platform/skeletal/RigLibrary.h"

#include "platform/skeletal/RigReader.h"

#include <fstream>
#include <sstream>

namespace woolly {

const Rig* RigLibrary::find(std::string_view name, std::string* error) {
    if (auto it = rigs_.find(name); it != rigs_.end()) return it->second.get();
    auto& slot = rigs_[std::string(name)];
    const std::filesystem::path file = folder_ / (std::string(name) + ".json");
    const std::string shown = (folder_.filename() / file.filename()).generic_string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = shown + ": no such rig file";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto rig = RigReader::parse(ss.str(), std::string(name), shown, error);
    if (rig) slot = std::make_unique<Rig>(std::move(*rig));
    return slot.get();
}

bool RigLibrary::addFromText(const std::string& name, const std::string& text, std::string* error) {
    auto rig = RigReader::parse(text, name, name + ".json", error);
    if (!rig) return false;
    rigs_[name] = std::make_unique<Rig>(std::move(*rig));
    return true;
}

} // namespace woolly
