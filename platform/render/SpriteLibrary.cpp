#include "platform/render/SpriteLibrary.h"

#include "platform/core/FileText.h"
#include "platform/render/BandWorkers.h"
#include "platform/render/SvgReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace woolly {

void SpriteLibrary::loadText(const std::string& text, const std::string& name, const std::string& file,
                             std::vector<std::string>& problems) {
    if (sprites_.count(name)) {
        problems.push_back(file + ": a sprite named \"" + name + "\" is already loaded");
        return;
    }
    add(SvgReader::read(text, name, file, problems));
}

void SpriteLibrary::loadFolder(const std::filesystem::path& folder, std::vector<std::string>& problems,
                               const std::function<std::string(const std::filesystem::path&)>& display) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    // The files are read on a few threads, then taken in order, so the library and its
    // problems come out as if read one after the other.
    struct Read {
        std::string file;
        std::shared_ptr<Sprite> sprite;
        std::vector<std::string> problems;
    };
    std::vector<Read> read(files.size());
    BandWorkers readers(std::min(8u, BandWorkers::usableThreads()));
    readers.run(files.size(), [&](std::size_t i) {
        read[i].file = display ? display(files[i]) : files[i].string();
        std::string text, why;
        if (!FileText::read(files[i], SvgReader::kFileMost, text, why)) {
            read[i].problems.push_back(read[i].file + ": " + why);
            return;
        }
        read[i].sprite = SvgReader::read(text, files[i].stem().string(), read[i].file, read[i].problems);
    });
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = files[i].stem().string();
        if (sprites_.count(name)) {
            problems.push_back(read[i].file + ": a sprite named \"" + name + "\" is already loaded");
            continue;
        }
        problems.insert(problems.end(), read[i].problems.begin(), read[i].problems.end());
        add(std::move(read[i].sprite));
        if (has(name) && !folders_.count(name))
            folders_[name] = files[i].parent_path().lexically_relative(folder).generic_string();
    }
}

void SpriteLibrary::add(std::shared_ptr<Sprite> sprite) {
    if (sprite) sprites_[sprite->name] = std::move(sprite);
}

const Sprite* SpriteLibrary::find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SpriteLibrary::names() const {
    std::vector<std::string> out;
    for (auto& [name, s] : sprites_)
        out.push_back(name);
    return out;
}

std::string SpriteLibrary::folderOf(const std::string& name) const {
    auto it = folders_.find(name);
    return it == folders_.end() ? std::string() : (it->second == "." ? std::string() : it->second);
}

} // namespace woolly
