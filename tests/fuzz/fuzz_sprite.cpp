// The sprite reader: one sprite file of the game's art (the SVG subset it draws).
#include "platform/render/SpriteLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    woolly::SpriteLibrary library;
    std::vector<std::string> problems;
    library.loadText(text, "Fuzz", "sprites/Fuzz.svg", problems);
    return 0;
}
