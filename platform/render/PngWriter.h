#pragma once

#include "platform/render/PixelBuffer.h"

#include <string>
#include <vector>

namespace woolly {

// Writes RGBA images as PNG files. The image data is deflate-compressed with fixed codes and
// a short-range match search: small and fast enough for screenshots, with no library.
class PngWriter {
  public:
    static std::vector<std::uint8_t> encode(const PixelBuffer& image);
    // False (with one line in `error`) when the file cannot be written.
    static bool write(const std::string& path, const PixelBuffer& image, std::string* error);
    // The zlib stream of `data` (fixed-code deflate), as a PNG holds it.
    static std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& data);
    static std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
};

} // namespace woolly
