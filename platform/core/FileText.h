#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace woolly {

// Reads a whole file the game was given (a scene, a prefab, a sprite, a rig, a script) only
// when it is a regular file within a size limit: a pipe, a device or an endless stream under
// one of those names is refused at once instead of blocking or filling memory.
class FileText {
  public:
    // Data files are far below this; anything larger is no file of the game's.
    static constexpr std::uintmax_t kDataMost = 4u << 20;

    // True with the file's bytes in `text`; else false with `why` saying what is wrong, to be
    // put after the file's name ("cannot be read", "is not a regular file", "is N bytes, more
    // than the N a file may have").
    static bool read(const std::filesystem::path& path, std::uintmax_t most, std::string& text,
                     std::string& why);
};

} // namespace woolly
