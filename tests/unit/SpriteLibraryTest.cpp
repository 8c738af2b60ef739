// Sprite files: the shipped art reads cleanly and draws (the SVG reader's own cases are in
// SvgReaderTest).
#include "platform/render/SpriteLibrary.h"

#include <gtest/gtest.h>

namespace woolly {
namespace {

TEST(SpriteLibrary, ShippedSpritesLoadAndDraw) {
    SpriteLibrary lib;
    std::vector<std::string> problems;
    lib.loadFolder(std::string(WOOLLY_TEST_DIR) + "/../assets/sprites", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const char* name : {"Sheep", "Cloud", "Hill", "Tree", "Button", "Panel", "Coin"}) {
        const Sprite* s = lib.find(name);
        ASSERT_NE(s, nullptr) << name;
        const auto tex = s->texture();
        int opaque = 0;
        for (int y = 0; y < tex->height(); ++y)
            for (int x = 0; x < tex->width(); ++x)
                opaque += tex->pixel(x, y)[3] == 255;
        EXPECT_GT(opaque, tex->width() * tex->height() / 5) << name << " is mostly empty";
    }
}

} // namespace
} // namespace woolly
