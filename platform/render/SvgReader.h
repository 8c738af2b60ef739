#pragma once

#include "platform/render/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace woolly {

// Reads one sprite from an SVG document (the subset the game draws is described in
// docs/art.md). The viewBox is the sprite's box in sprite units; the root's `data-ppu`,
// `data-pivot` and `data-border` carry its raster density, pivot and nine-slice borders.
// Each problem is one line "FILE:LINE: <element>: what". An element the game cannot draw is
// reported and left out, the rest of the sprite still draws; a document without a usable
// root gives no sprite.
class SvgReader {
  public:
    // The largest sprite file read; the game's own are below 20 kB.
    static constexpr std::uintmax_t kFileMost = 1u << 20;
    // The most shapes one sprite draws; the game's have a few hundred at most.
    static constexpr std::size_t kShapesMost = 4000;

    static std::shared_ptr<Sprite> read(const std::string& text, const std::string& name,
                                        const std::string& file, std::vector<std::string>& problems);
};

} // namespace woolly
