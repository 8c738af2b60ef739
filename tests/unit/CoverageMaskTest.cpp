// Antialiased vector art: edge pixels are partly covered, and coverage adds up to the area.
#include "platform/render/CoverageMask.h"

#include "platform/render/Sprite.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace woolly {
namespace {

float total(const CoverageMask& m) {
    float sum = 0;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            sum += m.at(x, y);
    return sum;
}

TEST(CoverageMask, FilledAreaIsExact) {
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        float area;
    };
    const Case cases[] = {
        {"square on the pixel grid", {{2, 2}, {10, 2}, {10, 10}, {2, 10}}, 64},
        {"square off the grid", {{2.25f, 2.5f}, {10.75f, 2.5f}, {10.75f, 9.5f}, {2.25f, 9.5f}}, 8.5f * 7},
        {"triangle", {{1, 1}, {15, 1}, {1, 15}}, 98},
        {"same triangle the other way round", {{1, 15}, {15, 1}, {1, 1}}, 98},
        {"diamond", {{8, 1}, {15, 8}, {8, 15}, {1, 8}}, 98},
        {"sticking out of the buffer at the top", {{4, -6}, {12, -6}, {12, 6}, {4, 6}}, 8 * 6},
    };
    for (const auto& c : cases) {
        CoverageMask m(16, 16);
        m.fillPolygon(c.points);
        EXPECT_NEAR(total(m), c.area, 1e-3f) << c.what;
    }
}

TEST(CoverageMask, EdgesArePartlyCovered) {
    CoverageMask m(16, 16);
    m.fillPolygon({{2.25f, 2.5f}, {10.75f, 2.5f}, {10.75f, 9.5f}, {2.25f, 9.5f}});
    EXPECT_FLOAT_EQ(m.at(5, 5), 1);        // inside
    EXPECT_FLOAT_EQ(m.at(12, 5), 0);       // outside
    EXPECT_NEAR(m.at(2, 5), 0.75f, 1e-4f); // left edge: three quarters of the pixel
    EXPECT_NEAR(m.at(10, 5), 0.75f, 1e-4f);
    EXPECT_NEAR(m.at(5, 2), 0.5f, 1e-4f);   // top edge: half
    EXPECT_NEAR(m.at(2, 2), 0.375f, 1e-4f); // corner: three quarters of a half

    // A stroke is solid along its middle and fades over about a pixel at its sides.
    CoverageMask s(20, 20);
    s.strokePolyline({{2, 10.25f}, {18, 10.25f}}, false, 4);
    EXPECT_FLOAT_EQ(s.at(10, 10), 1);
    EXPECT_NEAR(s.at(10, 8), 0.75f, 1e-4f);
    EXPECT_NEAR(s.at(10, 12), 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(s.at(10, 4), 0);
}

// A mask that keeps a band of rows gives each of its pixels exactly as the whole mask does,
// also for edges that start above the band, a reused mask, and the residue a row carries
// past the right end of a shape.
TEST(CoverageMask, ABandIsExactlyItsRowsOfTheWhole) {
    struct Case {
        const char* what;
        std::function<void(CoverageMask&)> draw;
    };
    const std::vector<Vec2> star = {{20, 1}, {26, 38}, {2, 12}, {38, 12}, {14, 38}};
    const Case cases[] = {
        {"long slanted edges across every band",
         [](CoverageMask& m) {
             m.fillPolygon({{3.3f, -2.1f}, {37.9f, 5.7f}, {29.2f, 41.4f}, {0.4f, 30.1f}});
         }},
        {"thin sliver",
         [](CoverageMask& m) {
             m.fillPolygon({{1, 0.2f}, {39.5f, 17.9f}, {1.2f, 0.9f}});
         }},
        {"even-odd star",
         [&](CoverageMask& m) {
             m.setEvenOdd(true);
             m.fillPolygon(star);
         }},
        {"round stroke",
         [](CoverageMask& m) {
             m.strokePolyline({{2, 3}, {30, 17.5f}, {8, 36}}, false, 3.3f);
         }},
        {"mitred, closed",
         [&](CoverageMask& m) {
             m.strokePolyline(star, true, 2.2f, CoverageMask::Cap::Butt, CoverageMask::Join::Miter, 4);
         }},
    };
    for (const auto& c : cases) {
        CoverageMask whole(40, 40);
        c.draw(whole);
        CoverageMask band(40, 40);
        for (int first : {0, 7, 16, 33}) {
            band.setBand(first, 9);
            // Something else first, cleared away, as when the mask goes from shape to shape.
            band.fillPolygon({{0, 0}, {40, 0}, {40, 40}});
            band.at(0, first);
            band.clear();
            c.draw(band);
            for (int y = first; y < std::min(40, first + 9); ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(band.at(x, y), whole.at(x, y)) << c.what << " at " << x << ", " << y;
            EXPECT_EQ(band.at(5, first + 9), 0) << "outside the band";
        }
    }
}

TEST(SpriteRaster, CircleHasSoftEdgesAndSolidMiddle) {
    Sprite sprite;
    sprite.size = {1, 1};
    sprite.pixelsPerUnit = 40;
    SpriteShape disc;
    disc.center = {0.5f, 0.5f};
    disc.radii = {0.4f, 0.4f};
    disc.fill.kind = Paint::Kind::Solid;
    disc.fill.color = {1, 0, 0, 1};
    sprite.shapes.push_back(disc);
    const auto img = sprite.rasterize(40);
    ASSERT_EQ(img->width(), 40);
    EXPECT_EQ(img->pixel(20, 20)[3], 255);
    EXPECT_EQ(img->pixel(20, 20)[0], 255);
    EXPECT_EQ(img->pixel(1, 1)[3], 0);
    int partial = 0;
    float alphaSum = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int a = img->pixel(x, y)[3];
            alphaSum += static_cast<float>(a) / 255;
            if (a > 0 && a < 255) ++partial;
        }
    // The rim of a circle of radius 16 px crosses about 2 pi r pixels partly.
    EXPECT_GT(partial, 60);
    EXPECT_NEAR(alphaSum, 3.14159f * 16 * 16, 1.5f);
    // Premultiplied: no channel above its alpha, clear pixels all clear. The border repeats
    // the edge, so that drawing can sample up to it without looking where it ends.
    for (int y = -1; y <= 40; ++y)
        for (int x = -1; x <= 40; ++x) {
            const std::uint8_t* p = img->pixel(x, y);
            ASSERT_LE(p[0], p[3]) << x << ", " << y;
            ASSERT_EQ(p[1], 0) << x << ", " << y;
        }
    EXPECT_EQ(img->pixel(20, 2)[0], 0);
    EXPECT_EQ(std::memcmp(img->pixel(-1, 20), img->pixel(0, 20), 4), 0);
    EXPECT_EQ(std::memcmp(img->pixel(20, 40), img->pixel(20, 39), 4), 0);
}

} // namespace
} // namespace woolly
