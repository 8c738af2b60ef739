#pragma once

#include <string>

namespace woolly {

// Named assets as scripts hold them. The media layer resolves the names; data checks verify
// that each name exists.
struct AudioClipRef {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AudioClipRef&, const AudioClipRef&) = default;
};

struct SpriteRef {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

} // namespace woolly
