/*
 * Replaces NUL bytes with two visible characters and writes the line by its length, so the three
 * bytes a, NUL, b print as a\0b.
 */
#include "platform/core/MessageLine.h"

namespace woolly {

std::string MessageLine::shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\0') {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return out;
}

void MessageLine::print(std::FILE* out, std::string_view text) {
    const std::string line = shown(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
}

} // namespace woolly
