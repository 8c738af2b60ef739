#pragma once

#include "platform/skeletal/Rig.h"

#include <cstddef>
#include <optional>
#include <string>

namespace woolly {

// Reads a rig file (assets/rigs/NAME.json). A broken file gives no rig and one error line
// "FILE: /place/in/file: what is wrong"; nothing of it is half used. The file:
//   {"palette": {"slot": colour, ...},
//    "bones": [{"name", "parent" (an earlier bone; only the first has none), "position": [x, y],
//               "rotation": degrees, "scale": s | [sx, sy]}, ...],
//    "parts": [{"name", "bone", "sprite", "position", "rotation", "scale",
//               "color": slot | colour, "visible": bool}, ...],          (back to front)
//    "skins": {"name": {"slot": colour, ..., "show": [part, ...]}, ...},
//    "defaultSkin": name,                                               (else the first skin)
//    "animations": {"name": {"duration": s, "curve": "linear" | "stepped" | "smooth",
//        "bones": {"bone": {"rotate": [[t, degrees(, curve)], ...], "translate": [[t, [x, y]], ...],
//                           "scale": [[t, s | [sx, sy]], ...]}},
//        "parts": {"part": {"color": [[t, slot | colour], ...], "visible": [[t, bool], ...]}}}}}
// A colour is "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] from 0 to 1. Key times rise and lie
// within the duration; a key's curve shapes the way to the next key (the animation's "curve"
// by default, linear without one); visibility keys always hold. Unknown keys are errors.
class RigReader {
  public:
    // Far more than a figure of the game has (a few dozen of each); a rig past these is refused.
    static constexpr std::size_t kBonesMost = 1000;
    static constexpr std::size_t kPartsMost = 1000;

    // `file` names the source in error lines.
    static std::optional<Rig> parse(const std::string& text, const std::string& rigName,
                                    const std::string& file, std::string* error);
};

} // namespace woolly
