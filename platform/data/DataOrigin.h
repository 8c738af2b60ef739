#pragma once

#include <string>
#include <unordered_map>

namespace woolly {

// Where a built object or component was last written: the file and JSON pointer of its own
// entry or of the override that changed it (so a scene's change to a part of a prefab names
// the scene).
struct DataOrigin {
    std::string file;
    std::string pointer;
};
// By the object's or component's address.
using DataOrigins = std::unordered_map<const void*, DataOrigin>;

} // namespace woolly
