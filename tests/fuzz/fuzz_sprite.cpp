// The sprite reader: one sprite file of the game's art.
#include "platform/data/JsonText.h"
#include "platform/render/SpriteLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string where;
    const auto doc = woolly::JsonText::parse(text, &where);
    if (!doc) return 0;
    woolly::SpriteLibrary library;
    std::vector<std::string> problems;
    library.loadDocument(*doc, "sprites/Fuzz.json", problems);
    return 0;
}
