// Draws the app's icons from the game's own art: the sheep of the home screen's flock button on
// the sky of the loading screen, with the game's own SVG reader and rasterizer.
//
//   woolly_icons ASSET_DIR OUT_DIR
//
// writes icon-192.png and icon-512.png (a rounded tile) and icon-maskable-512.png (the sky to
// every edge, the sheep inside the middle circle that every mask shape keeps).
#include "platform/render/PixelBuffer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SvgReader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace woolly;

namespace {

constexpr const char* kArt = "sprites/Home/FlockIcon.svg";
constexpr const char* kSky = "#7ec8ef";

// The shapes of an SVG document, without its root element.
std::string innerShapes(const std::string& svg) {
    const auto open = svg.find('>', svg.find("<svg"));
    const auto close = svg.rfind("</svg>");
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    return svg.substr(open + 1, close - open - 1);
}

// One icon: a square of one unit, the sky (a rounded tile, or the whole square), the sheep
// scaled by `art` about the middle.
std::string iconDocument(const std::string& shapes, bool rounded, float art) {
    const float offset = (1 - art) / 2;
    std::ostringstream out;
    out << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1" width="1" height="1" data-ppu="1" )"
        << R"(data-pivot="0.5 0.5">)";
    out << R"(<rect x="0" y="0" width="1" height="1" rx=")" << (rounded ? 0.18f : 0.0f) << R"(" fill=")"
        << kSky << R"("/>)";
    out << R"(<g transform="translate()" << offset << " " << offset << ") scale(" << art << ")\">" << shapes
        << "</g></svg>";
    return out.str();
}

bool writeIcon(const std::string& document, int size, const std::filesystem::path& file) {
    std::vector<std::string> problems;
    auto sprite = SvgReader::read(document, "Icon", file.string(), problems);
    for (const auto& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    if (!sprite || !problems.empty()) return false;
    const auto raster = sprite->rasterize(static_cast<float>(size));
    // The raster is premultiplied; a PNG holds straight colour.
    PixelBuffer image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* from = raster->pixel(x, y);
            std::uint8_t* to = image.pixel(x, y);
            const int a = from[3];
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<std::uint8_t>(a ? std::min(255, (from[c] * 255 + a / 2) / a) : 0);
            to[3] = static_cast<std::uint8_t>(a);
        }
    std::string error;
    if (!PngWriter::write(file.string(), image, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: woolly_icons ASSET_DIR OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path art = std::filesystem::path(argv[1]) / kArt;
    std::ifstream in(art, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string shapes = innerShapes(text.str());
    if (!in || shapes.empty()) {
        std::fprintf(stderr, "%s: cannot be read as an SVG document\n", art.string().c_str());
        return 1;
    }
    const std::filesystem::path out = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // Every mask keeps the circle of 40 % of the side about the middle: the sheep stays in it.
    const bool ok = writeIcon(iconDocument(shapes, true, 0.86f), 192, out / "icon-192.png") &&
                    writeIcon(iconDocument(shapes, true, 0.86f), 512, out / "icon-512.png") &&
                    writeIcon(iconDocument(shapes, false, 0.62f), 512, out / "icon-maskable-512.png");
    return ok ? 0 : 1;
}
