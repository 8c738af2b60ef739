/*
 * Keeps a map from sprite name to entry, where an entry is either a listed file still to be read
 * or the outcome of reading it. Listing only fills in paths; find, readAll and the end of a
 * Gathering all pass through readNamed, which reads the files on several threads and stores the
 * results. One mutex guards the map, the noted names and the counters, and it stays held while
 * files are read. Problems found by find or a Gathering go to the sink only after the mutex is
 * released.
 */
#include "platform/render/SpriteLibrary.h"

#include "platform/core/FileText.h"
#include "platform/render/BandWorkers.h"
#include "platform/render/SvgReader.h"

#include <algorithm>

namespace woolly {

void SpriteLibrary::loadText(const std::string& text, const std::string& name, const std::string& file,
                             std::vector<std::string>& problems) {
    // A taken name is refused here, whereas add replaces. A name whose file was read without
    // yielding a sprite counts as free. Both has and add lock mutex_, so the caller must not hold
    // it.
    if (has(name)) {
        problems.push_back(file + ": a sprite named \"" + name + "\" is already loaded");
        return;
    }
    add(SvgReader::read(text, name, file, problems));
}

void SpriteLibrary::indexFolder(const std::filesystem::path& folder, std::vector<std::string>& problems,
                                const std::function<std::string(const std::filesystem::path&)>& display) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
    // Directory order is unspecified; sorting makes the same file win a duplicate name on every
    // run.
    std::sort(files.begin(), files.end());
    std::lock_guard lock(mutex_);
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        std::string shown = display ? display(file) : file.string();
        if (sprites_.count(name)) {
            problems.push_back(shown + ": a sprite named \"" + name + "\" is already loaded");
            continue;
        }
        Entry& e = sprites_[name];
        e.file = file;
        e.display = std::move(shown);
        // A file at FOLDER/farm/barn/cow.svg gets "farm/barn"; one directly in the root gives ".",
        // which is stored as empty.
        e.folder = file.parent_path().lexically_relative(folder).generic_string();
        if (e.folder == ".") e.folder.clear();
        e.unread = true;
    }
}

SpriteLibrary::Read SpriteLibrary::readFile(const Entry& entry) {
    Read out;
    std::string text, why;
    if (!FileText::read(entry.file, SvgReader::kFileMost, text, why)) {
        out.problems.push_back(entry.display + ": " + why);
        return out;
    }
    out.sprite = SvgReader::read(text, entry.file.stem().string(), entry.display, out.problems);
    return out;
}

void SpriteLibrary::readNamed(const std::vector<std::string>& names,
                              std::vector<std::string>& problems) const {
    // The pointers stay good because map nodes do not move and the caller holds mutex_. `names`
    // must not repeat a name, or its file would be read and counted twice.
    std::vector<Entry*> entries;
    for (const auto& name : names)
        if (auto it = sprites_.find(name); it != sprites_.end() && it->second.unread)
            entries.push_back(&it->second);
    if (entries.empty()) return;
    std::vector<Read> read(entries.size());
    // Reading a file touches nothing shared, so the files are read on a few threads and
    // taken in order afterwards.
    BandWorkers readers(
        static_cast<unsigned>(std::min<std::size_t>({8u, BandWorkers::usableThreads(), entries.size()})));
    // Each index writes only its own slot of `read`, so the workers need no lock. The loop below
    // relies on run returning after the last index is done.
    readers.run(entries.size(), [&](std::size_t i) { read[i] = readFile(*entries[i]); });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        problems.insert(problems.end(), read[i].problems.begin(), read[i].problems.end());
        entries[i]->sprite = std::move(read[i].sprite);
        // Cleared even when no sprite came out, so a broken file is reported once and not read
        // again; find then returns null for it.
        entries[i]->unread = false;
        entries[i]->file.clear();
        ++filesRead_;
    }
}

void SpriteLibrary::readAll(std::vector<std::string>& problems) const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::filesystem::path, std::string>> unread;
    for (const auto& [name, e] : sprites_)
        if (e.unread) unread.emplace_back(e.file, name);
    // In the order of the files, as a reading of the folder one file after the other.
    std::sort(unread.begin(), unread.end());
    std::vector<std::string> names;
    for (auto& u : unread)
        names.push_back(std::move(u.second));
    readNamed(names, problems);
}

void SpriteLibrary::loadFolder(const std::filesystem::path& folder, std::vector<std::string>& problems,
                               const std::function<std::string(const std::filesystem::path&)>& display) {
    indexFolder(folder, problems, display);
    readAll(problems);
}

void SpriteLibrary::add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    std::lock_guard lock(mutex_);
    // A sprite made in code in place of a file's keeps the file's folder.
    Entry& e = sprites_[sprite->name];
    // A listed file not read yet is dropped in favour of this sprite. Replacing a sprite releases
    // the library's hold on the old one, so pointers from earlier find calls are good only while
    // something else owns it.
    e.sprite = std::move(sprite);
    e.file.clear();
    e.unread = false;
}

const Sprite* SpriteLibrary::find(const std::string& name) const {
    std::vector<std::string> problems;
    const Sprite* found = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto it = sprites_.find(name);
        if (it == sprites_.end()) return nullptr;
        if (it->second.unread) {
            // Null here means "not yet" rather than "no such sprite": the caller has to ask again
            // once the last Gathering has ended.
            if (gathering_ > 0) {
                noted_.insert(name);
                return nullptr;
            }
            readNamed({name}, problems);
        }
        found = it->second.sprite.get();
    }
    // Runs with mutex_ released, so the sink may call back into the library without deadlock.
    if (sink_)
        for (const auto& p : problems)
            sink_(p);
    return found;
}

bool SpriteLibrary::has(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = sprites_.find(name);
    return it != sprites_.end() && (it->second.unread || it->second.sprite);
}

std::vector<std::string> SpriteLibrary::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& [name, e] : sprites_)
        if (e.unread || e.sprite) out.push_back(name);
    return out;
}

std::string SpriteLibrary::folderOf(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = sprites_.find(name);
    // An unknown name gives "" too, the same as a sprite in the root. Reading a file keeps its
    // folder.
    return it == sprites_.end() ? std::string() : it->second.folder;
}

std::size_t SpriteLibrary::size() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(sprites_.begin(), sprites_.end(), [](const auto& kv) {
        return kv.second.unread || kv.second.sprite;
    }));
}

std::size_t SpriteLibrary::filesRead() const {
    std::lock_guard lock(mutex_);
    return filesRead_;
}

void SpriteLibrary::readSoon(const std::string& name) const {
    std::lock_guard lock(mutex_);
    // Only notes the name, so without a living Gathering it waits for the next one to end. Unknown
    // and already read names are ignored.
    if (auto it = sprites_.find(name); it != sprites_.end() && it->second.unread) noted_.insert(name);
}

bool SpriteLibrary::isRead(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = sprites_.find(name);
    // Also true for a file that proved broken and for a sprite made in code; has tells whether
    // there is a sprite.
    return it != sprites_.end() && !it->second.unread;
}

SpriteLibrary::Gathering::Gathering(const SpriteLibrary& library) : library_(library) {
    std::lock_guard lock(library_.mutex_);
    // A count rather than a flag, so Gatherings may nest or overlap; only the last to end reads
    // the files.
    ++library_.gathering_;
}

SpriteLibrary::Gathering::~Gathering() {
    std::vector<std::string> problems;
    {
        std::lock_guard lock(library_.mutex_);
        if (--library_.gathering_ > 0) return;
        // Copied out of the set, so each name occurs once, as readNamed needs, and problems come
        // in name order. Names read in the meantime, by readAll for instance, are skipped there.
        const std::vector<std::string> noted(library_.noted_.begin(), library_.noted_.end());
        library_.noted_.clear();
        library_.readNamed(noted, problems);
    }
    if (library_.sink_)
        for (const auto& p : problems)
            library_.sink_(p);
}

} // namespace woolly
