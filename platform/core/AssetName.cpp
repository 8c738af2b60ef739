/*
 * Checks the name as a whole first, then segment by segment, and returns the first problem found.
 */
#include "platform/core/AssetName.h"

namespace woolly {

std::string AssetName::problem(std::string_view name) {
    if (name.empty()) return "an empty name";
    if (name.size() > 200) return "a name of more than 200 characters";
    if (name.front() == '/') return "a name that starts at the root of the disk";
    for (char c : name)
        if (c == '\\' || c == '\0') return "a name with a backslash or a NUL byte";
    std::size_t start = 0;
    // The <= catches a trailing slash: for "a/" start becomes 2, equal to the size, and the last
    // segment is empty.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return "a name that leaves its folder or has an empty part";
        start = end + 1;
    }
    return {};
}

} // namespace woolly
