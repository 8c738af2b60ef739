#pragma once

#include "platform/skeletal/Rig.h"

#include <optional>
#include <string>

namespace woolly {

// Reads a rig file (assets/rigs/NAME.json). A broken file gives no rig and one error line
// "FILE: /place/in/file: what is wrong"; nothing of it is half used.
class RigReader {
  public:
    // `file` names the source in error lines.
    static std::optional<Rig> parse(const std::string& text, const std::string& rigName,
                                    const std::string& file, std::string* error);
};

} // namespace woolly
