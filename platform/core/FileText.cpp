/*
 * Loads a whole file into a string in two stages: the path's kind and size are judged before
 * anything is opened, then the bytes are copied in chunks with the running total held to the same
 * limit.
 */
#include "platform/core/FileText.h"

#include <fstream>

namespace woolly {

bool FileText::read(const std::filesystem::path& path, std::uintmax_t most, std::string& text,
                    std::string& why) {
    namespace fs = std::filesystem;
    text.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        why = "cannot be read";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        why = fs::is_directory(status) ? "is a folder, not a file" : "is not a regular file";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    // A failed size query refuses nothing: the limit is then enforced by the read loop alone.
    if (!ec && size > most) {
        why = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(most) +
              " a file may have";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    // Read no more than the limit allows, whatever the file grows to meanwhile.
    if (!ec) text.reserve(static_cast<std::size_t>(size));
    char chunk[1 << 16];
    // The last chunk comes up short and counts as failed, yet gcount still holds its bytes: 70000
    // bytes arrive as 65536, then 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > most) {
            why = "is more than the " + std::to_string(most) + " bytes a file may have";
            text.clear();
            return false;
        }
    }
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

} // namespace woolly
