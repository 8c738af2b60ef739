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

namespace woolly {
namespace {

// A text the game's face cannot draw whole falls to the Noto face its language prefers; a letter
// no face has is reported, which is how --check-data names a text that would show boxes.
TEST(FontCache, EachTextFallsToOneFaceThatHasAllItsLetters) {
    FontCache& fonts = FontCache::shared();
    if (!fonts.available()) GTEST_SKIP() << "the game's font is not installed";
    struct Case {
        const char* text;
        const char* language;
        std::u32string lacking;
    };
    const Case cases[] = {
        {"Level 12", "en", U""},
        {"Türkçe, Русский, Français", "tr", U""},
        {"レベル 1", "ja", U""}, // with the digits that fill the table's places
        {"레벨 1", "ko", U""},
        {"第 1 关", "zh-Hans", U""},
        {"获得 500 金币！", "zh-Hans", U""},
        {"日本語", "en", U""}, // the language button's names, in any run
        {"한국어", "fr", U""},
        {"Play क", "en", U"\u0915"}, // a letter of no face: Devanagari
        {"プレイ क", "ja", U"\u0915"},
    };
    for (const Case& c : cases)
        for (bool bold : {false, true})
            EXPECT_EQ(fonts.lacking(c.text, bold, c.language), c.lacking) << c.text << (bold ? " bold" : "");
    EXPECT_EQ(FontCache::facesFor("ja"), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(FontCache::facesFor("ko"), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(FontCache::facesFor("de"), (std::vector<int>{0, 3, 1, 2}));
    // Drawn, a Japanese text is a picture, not nothing.
    FontCache::Request r;
    r.text = "プレイ";
    r.language = "ja";
    r.pixelSize = 40;
    const auto shown = fonts.render(r);
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->width(), 60);
}

} // namespace
} // namespace woolly
