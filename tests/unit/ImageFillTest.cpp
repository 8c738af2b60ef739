// The filled part of an image: its outline covers exactly the share the fill asks for.
#include "platform/ui/Image.h"

#include <cmath>
#include <gtest/gtest.h>

namespace woolly {
namespace {

float fanArea(const std::vector<Vec2>& pts) {
    float twice = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

struct FillCase {
    Image::Fill fill;
    float amount;
    bool clockwise;
    Vec2 size;
    float share; // of the whole rectangle
};

TEST(ImageFill, CoverageMatchesTheAmount) {
    const float pi = 3.14159265f;
    const FillCase cases[] = {
        {Image::Fill::None, 0.3f, true, {200, 100}, 1},
        {Image::Fill::Horizontal, 0.6f, true, {200, 100}, 0.6f},
        {Image::Fill::Horizontal, 0, true, {200, 100}, 0},
        {Image::Fill::Vertical, 0.25f, true, {200, 100}, 0.25f},
        // Radial on a square: each eighth of a turn is an eighth of the area.
        {Image::Fill::Radial, 0.125f, true, {100, 100}, 0.125f},
        {Image::Fill::Radial, 0.25f, true, {100, 100}, 0.25f},
        {Image::Fill::Radial, 0.5f, false, {100, 100}, 0.5f},
        {Image::Fill::Radial, 0.75f, true, {100, 100}, 0.75f},
        {Image::Fill::Radial, 1, true, {100, 100}, 1},
        // Between the corners the share follows the tangent: 36 degrees from the top.
        {Image::Fill::Radial, 0.1f, true, {100, 100}, std::tan(36 * pi / 180) / 8},
        // On a wide rectangle the first corner comes sooner than an eighth of a turn.
        {Image::Fill::Radial, 0.25f, true, {200, 100}, 0.25f},
        {Image::Fill::Radial, 0.5f, true, {200, 100}, 0.5f},
    };
    for (const auto& c : cases) {
        const auto outline = Image::fillOutline(c.fill, c.amount, c.clockwise, c.size);
        const float area = outline.size() >= 3 ? fanArea(outline) : 0;
        EXPECT_NEAR(area / (c.size.x * c.size.y), c.share, 1e-4f)
            << "fill " << static_cast<int>(c.fill) << " amount " << c.amount;
    }
}

TEST(ImageFill, RadialTurnsFromTheTopInItsDirection) {
    // A quarter clockwise from the top covers the upper right; counter-clockwise the upper left.
    for (bool clockwise : {true, false}) {
        const auto outline = Image::fillOutline(Image::Fill::Radial, 0.25f, clockwise, {100, 100});
        for (const Vec2 p : outline) {
            EXPECT_GE(p.y, 50 - 1e-3f);
            if (clockwise)
                EXPECT_GE(p.x, 50 - 1e-3f);
            else
                EXPECT_LE(p.x, 50 + 1e-3f);
        }
    }
}

} // namespace
} // namespace woolly
