// The kept sprite rasters: the same pixels as a raster made directly, made on the workers when
// asked ahead of need, the one memory cap, and a sprite that goes while its raster is made.
#include "platform/render/SpriteRasters.h"

#include "platform/render/Sprite.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace woolly {
namespace {

// A disc on a gradient square with a half-clear layer: `ppu` pixels a unit, 4 x 3 units.
std::unique_ptr<Sprite> art(float ppu) {
    auto s = std::make_unique<Sprite>();
    s->size = {4, 3};
    s->pixelsPerUnit = ppu;
    SpriteShape square;
    square.type = SpriteShape::Type::Rect;
    square.center = {2, 1.5f};
    square.size = {3.6f, 2.6f};
    square.fill.kind = Paint::Kind::Linear;
    square.fill.from = {0, 0};
    square.fill.to = {4, 3};
    square.fill.stops = {{0, {1, 0.5f, 0, 1}}, {1, {0, 0.2f, 1, 0.6f}}};
    s->shapes.push_back(square);
    SpriteShape begin;
    begin.type = SpriteShape::Type::LayerBegin;
    begin.fillOpacity = 0.5f;
    s->shapes.push_back(begin);
    SpriteShape disc;
    disc.center = {2.2f, 1.4f};
    disc.radii = {1.1f, 1.1f};
    disc.fill.kind = Paint::Kind::Solid;
    disc.fill.color = {0.1f, 0.9f, 0.3f, 1};
    disc.stroke = disc.fill;
    disc.strokeWidth = 0.1f;
    s->shapes.push_back(disc);
    SpriteShape end;
    end.type = SpriteShape::Type::LayerEnd;
    s->shapes.push_back(end);
    return s;
}

bool samePixels(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = -1; y <= a.height(); ++y)
        if (std::memcmp(a.pixel(-1, y), b.pixel(-1, y), static_cast<std::size_t>(a.width() + 2) * 4) != 0)
            return false;
    return true;
}

TEST(SpriteRasters, AskedAheadTheyAreMadeOnTheWorkersAsTheyWouldBeAtOnce) {
    SpriteRasters& rasters = SpriteRasters::instance();
    const auto sprite = art(90);
    {
        SpriteRasters::Gathering ahead;
        EXPECT_EQ(sprite->textureFor(120), nullptr); // not kept yet: asked for, none now
        EXPECT_EQ(ahead.missing(), 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (rasters.busy() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(rasters.busy());
    {
        SpriteRasters::Gathering again;
        const Texture made = sprite->textureFor(120);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(again.missing(), 0);
        const float density = 90 * std::pow(2.0f, 0.5f); // the rung at or above 120 pixels a unit
        EXPECT_TRUE(samePixels(*made, *sprite->rasterize(density)));
    }
    // Asked for when needed, it is waited for; asked for again, it is the one kept.
    const Texture base = sprite->texture();
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(samePixels(*base, *sprite->rasterize(90)));
    EXPECT_EQ(sprite->texture(), base);
}

TEST(SpriteRasters, PastTheCapTheLongestUnusedGoButNoneDrawnInTheLastFrame) {
    SpriteRasters& rasters = SpriteRasters::instance();
    const std::size_t before = rasters.budget();
    rasters.nextFrame();
    rasters.nextFrame();
    rasters.setBudget(1); // everything is past it; what other tests left goes now
    const auto a = art(60), b = art(60), c = art(60);
    rasters.nextFrame();
    const PixelBuffer* first = a->texture().get();
    const PixelBuffer* second = b->texture().get();
    rasters.nextFrame();
    // Drawn in the last frame: both stay, whatever the cap.
    EXPECT_EQ(a->texture().get(), first);
    rasters.nextFrame();
    rasters.nextFrame();
    // b, unused for two frames, goes when c comes; a, drawn just before, stays.
    EXPECT_EQ(a->texture().get(), first);
    const std::size_t oneRaster = a->texture()->bytes();
    c->texture();
    EXPECT_EQ(rasters.bytesKept(), 2 * oneRaster);
    EXPECT_NE(b->texture().get(), second); // made again
    rasters.setBudget(before);
}

TEST(SpriteRasters, ASpriteThatGoesWhileItsRasterIsMadeTakesItAlong) {
    SpriteRasters& rasters = SpriteRasters::instance();
    const std::size_t kept = rasters.bytesKept();
    for (int i = 0; i < 20; ++i) {
        auto sprite = art(200);
        SpriteRasters::Gathering ahead;
        sprite->texture();
        sprite->textureFor(400);
    } // each goes at once, its rasters under way or done
    EXPECT_FALSE(rasters.busy());
    EXPECT_EQ(rasters.bytesKept(), kept);
}

} // namespace
} // namespace woolly
