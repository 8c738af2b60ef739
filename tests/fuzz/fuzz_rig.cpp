// The rig reader: bones, parts, skins and animations of a skeletal figure.
#include "platform/skeletal/RigReader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    woolly::RigReader::parse(text, "Fuzz", "rigs/Fuzz.json", &error);
    return 0;
}
