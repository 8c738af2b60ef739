// A stop after a continue by video, pictured against the same stop as the sheep first reached
// it: the level set-up puts the camera straight onto the sheep, and the background layers must
// stand where its travel would have brought them (the sky, its sun and its clouds in place).
#include "platform/render/DrawList.h"
#include "platform/render/FrameRasterizer.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/Renderer.h"
#include "tests/unit/GameHarness.h"

#include <algorithm>
#include <cstdlib>

using namespace woolly;
using namespace woolly::test;

namespace {

// The frame as the player sees it, at a quarter of the canvas: 480 x 270.
constexpr int kShotW = 480, kShotH = 270;
std::shared_ptr<PixelBuffer> shot(GameHarness& g) {
    DrawList list;
    const Color clear = Renderer::of(g.engine).buildFrame(g.engine, list);
    auto frame = PixelBuffer::make(kShotW, kShotH);
    static FrameRasterizer rasterizer(2);
    rasterizer.draw(list, clear, *frame);
    return frame;
}

// The sky between the level bar and the choice bubble: canvas rows 130 to 300 of 1080, the
// whole width, where the sky, its sun and its clouds are. Cut into 6 x 6 blocks of the shot;
// the share of blocks whose mean colour differs by more than 24 in some channel.
double skyDifference(const PixelBuffer& a, const PixelBuffer& b) {
    constexpr int kBlock = 6, kTop = 130 / 4, kBottom = 300 / 4;
    int blocks = 0, differ = 0;
    for (int by = kTop; by + kBlock <= kBottom; by += kBlock)
        for (int bx = 0; bx + kBlock <= kShotW; bx += kBlock) {
            int sum[2][3] = {};
            for (int y = by; y < by + kBlock; ++y)
                for (int x = bx; x < bx + kBlock; ++x)
                    for (int c = 0; c < 3; ++c) {
                        sum[0][c] += a.pixel(x, y)[c];
                        sum[1][c] += b.pixel(x, y)[c];
                    }
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(sum[0][c] - sum[1][c]) / (kBlock * kBlock));
            ++blocks;
            differ += worst > 24;
        }
    return blocks ? static_cast<double>(differ) / blocks : 0;
}

std::string levelName(int n) {
    return "Level" + std::to_string(n);
}

class ContinuedStop : public ::testing::TestWithParam<int> {};

} // namespace

// Every stop after the first: reached by clearing the ones before, pictured 1.25 s after the
// halt; then failed, continued by a video, and pictured again 1.25 s after the sheep stands
// there again. The sky, its sun and its clouds must be where they were. A few blocks may
// differ (the sun turns; the camera, snapped onto the sheep, stands a little apart from where
// it had eased to, which shows on a tree top or a windmill reaching into the band: up to
// 17 %); a sky left behind by the camera differs in 60 to 96 % of them.
TEST_P(ContinuedStop, LooksAsItDidWhenTheSheepFirstReachedIt) {
    const std::string level = levelName(GetParam());
    std::vector<std::shared_ptr<PixelBuffer>> first;
    std::vector<std::string> stops;
    {
        GameHarness g;
        g.start(level);
        stops = g.stops();
        for (const std::string& stop : stops) {
            ASSERT_TRUE(g.untilStop(stop)) << level << " " << stop;
            g.seconds(1.25);
            first.push_back(shot(g));
            ASSERT_TRUE(g.choose(true)) << stop;
        }
    }
    ASSERT_GE(stops.size(), 2u) << level;
    GameHarness g;
    g.start(level);
    ASSERT_TRUE(g.untilStop(stops[0]));
    g.seconds(1.25);
    ASSERT_TRUE(g.choose(true));
    for (std::size_t k = 1; k < stops.size(); ++k) {
        ASSERT_TRUE(g.untilStop(stops[k])) << stops[k];
        g.seconds(1.25);
        ASSERT_TRUE(g.choose(false)) << stops[k];
        ASSERT_TRUE(g.until("\"name\":\"continue\",\"shown\":true", 20)) << stops[k];
        g.tap("ContinueBtn");
        ASSERT_TRUE(g.until("\"ev\":\"scene\"", 10)) << stops[k]; // after the video
        ASSERT_TRUE(g.untilStop(stops[k], 1)) << stops[k];
        g.seconds(1.25);
        const double differ = skyDifference(*first[k], *shot(g));
        EXPECT_LT(differ, 0.3) << level << " " << stops[k] << ": " << differ * 100
                               << " % of the sky differs after the continue";
        ASSERT_TRUE(g.choose(true)) << stops[k];
    }
}

// Levels 1 to 4 have one stop each, and a failure at the first stop is offered no continue.
INSTANTIATE_TEST_SUITE_P(EveryLevel, ContinuedStop, ::testing::Range(5, 21),
                         [](const ::testing::TestParamInfo<int>& p) { return levelName(p.param); });
