#pragma once

#include "platform/render/Sprite.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace woolly {

// Every sprite of the game: assets/sprites/FOLDER/NAME.svg, one file a sprite, named by its
// file name without ".svg" (folders only sort the art by scene; names are unique across
// them). The SVG subset the game draws is in docs/art.md.
//
// A listed file is read when the sprite is first asked for, so a start reads the art of the
// screen it shows and no more; `readAll` reads the rest at once (the data check). A sprite
// read on first ask reports its problems to the problem sink.
class SpriteLibrary {
  public:
    // Lists every .svg file below the folder without reading it. A second file of a name
    // already listed is a problem line and is left out.
    // `display` names a file in problems (default: its path as given).
    void indexFolder(const std::filesystem::path& folder, std::vector<std::string>& problems,
                     const std::function<std::string(const std::filesystem::path&)>& display = {});
    // Reads every listed file not read yet, on a few threads; their problems in file order.
    void readAll(std::vector<std::string>& problems) const;
    // indexFolder, then readAll: each problem is one line naming the file and the place; a
    // sprite whose file cannot be read is left out, the others load.
    void loadFolder(const std::filesystem::path& folder, std::vector<std::string>& problems,
                    const std::function<std::string(const std::filesystem::path&)>& display = {});
    // Reads one SVG document as the sprite `name`; `file` names it in problems.
    void loadText(const std::string& text, const std::string& name, const std::string& file,
                  std::vector<std::string>& problems);
    // Adds or replaces a sprite made in code.
    void add(std::shared_ptr<Sprite> sprite);

    // The sprite, its file read now if it was not yet (none while a Gathering lives).
    const Sprite* find(const std::string& name) const;
    // Listed and not found broken, or read.
    bool has(const std::string& name) const;
    // Every name, in order.
    std::vector<std::string> names() const;
    // The folder below the library's root that a sprite's file is in ("" for one made in code).
    std::string folderOf(const std::string& name) const;
    std::size_t size() const;
    // How many files have been read so far, and whether the sprite's has.
    std::size_t filesRead() const;
    bool isRead(const std::string& name) const;

    // The sprite's file is read at the next Gathering's end, with what that gathers (a scene
    // being made names it, maybe on an object shown later).
    void readSoon(const std::string& name) const;

    // Where the problems of a file read on first ask go (none: they are dropped).
    void setProblemSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

    // While one lives, find() reads no file: it notes the sprite and returns none. When the
    // Gathering ends, the noted files (and those of readSoon) are read together on a few threads. A pass over
    // a coming frame under a Gathering reads what that frame needs at once rather than one by one.
    class Gathering {
      public:
        explicit Gathering(const SpriteLibrary& library);
        ~Gathering();
        Gathering(const Gathering&) = delete;
        Gathering& operator=(const Gathering&) = delete;

      private:
        const SpriteLibrary& library_;
    };

  private:
    struct Entry {
        std::shared_ptr<Sprite> sprite;
        std::filesystem::path file; // empty: made in code, or read already
        std::string display;
        std::string folder;
        bool unread = false;
    };
    struct Read {
        std::shared_ptr<Sprite> sprite;
        std::vector<std::string> problems;
    };
    static Read readFile(const Entry& entry);
    // Reads the entries named, on a few threads; their problems in name order. Under mutex_.
    void readNamed(const std::vector<std::string>& names, std::vector<std::string>& problems) const;

    mutable std::mutex mutex_;
    mutable std::map<std::string, Entry, std::less<>> sprites_;
    mutable std::set<std::string, std::less<>> noted_;
    mutable int gathering_ = 0;
    mutable std::size_t filesRead_ = 0;
    std::function<void(const std::string&)> sink_;
};

} // namespace woolly
