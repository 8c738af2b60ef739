// Text in the game's font: drawn antialiased, wrapped to a width, and an outline widens it.
#include "platform/sdl/FontCache.h"

#include <gtest/gtest.h>

namespace woolly {
namespace {

TEST(FontCache, RendersWrapsAndOutlines) {
    FontCache& fonts = FontCache::shared();
    if (!fonts.available()) GTEST_SKIP() << "the game's font is not installed";
    FontCache::Request r;
    r.text = "Level 12";
    r.pixelSize = 40;
    r.color = {1, 0.5f, 0, 1};
    const auto plain = fonts.render(r);
    ASSERT_NE(plain, nullptr);
    int partial = 0, solid = 0;
    for (int y = 0; y < plain->height(); ++y)
        for (int x = 0; x < plain->width(); ++x) {
            const auto* p = plain->pixel(x, y);
            partial += p[3] > 0 && p[3] < 255;
            solid += p[3] == 255;
            if (p[3] > 0) {
                EXPECT_EQ(p[0], 255); // the text's own colour, edges included
            }
        }
    EXPECT_GT(solid, 100);
    EXPECT_GT(partial, 50); // antialiased letters

    r.outlinePixels = 3;
    const auto outlined = fonts.render(r);
    ASSERT_NE(outlined, nullptr);
    EXPECT_EQ(outlined->width(), plain->width() + 6);
    EXPECT_EQ(outlined->height(), plain->height() + 6);

    r.outlinePixels = 0;
    r.text = "Tap the sheep to choose";
    r.wrapPixels = 200;
    const auto wrapped = fonts.render(r);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_LE(wrapped->width(), 200);
    EXPECT_GT(wrapped->height(), plain->height() * 3 / 2); // more than one line

    r.text = "";
    EXPECT_EQ(fonts.render(r), nullptr);
}

} // namespace
} // namespace woolly
