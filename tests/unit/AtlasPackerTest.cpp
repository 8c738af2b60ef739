// The page's texture atlas: rectangles placed never overlap and stay inside; a rectangle that
// does not fit is refused (the owner then starts over), never squeezed in.
#include "platform/render/AtlasPacker.h"

#include <gtest/gtest.h>
#include <vector>

namespace woolly {
namespace {

struct Placed {
    int x, y, w, h;
};

TEST(AtlasPacker, PlacesNeverOverlapAndStayInsideUntilItIsFull) {
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> sizes; // repeated until one is refused
    } cases[] = {
        {"sprite rasters of mixed sizes", {{130, 66}, {34, 34}, {258, 130}, {66, 258}, {18, 10}, {514, 66}}},
        {"one size", {{66, 66}}},
        {"thin ones, then a tall one", {{1000, 3}, {3, 1000}, {700, 700}}},
        {"every height from 1 up", {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 7}, {5, 9}, {5, 13}}},
    };
    for (const auto& c : cases) {
        AtlasPacker packer(1024);
        std::vector<Placed> placed;
        long long area = 0;
        for (std::size_t i = 0; placed.size() < 100000; ++i) {
            const auto [w, h] = c.sizes[i % c.sizes.size()];
            const auto p = packer.put(w, h);
            if (!p) break;
            placed.push_back({p->x, p->y, w, h});
            area += static_cast<long long>(w) * h;
        }
        ASSERT_FALSE(placed.empty()) << c.what;
        EXPECT_EQ(packer.used(), area) << c.what;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Placed& a = placed[i];
            ASSERT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 1024 && a.y + a.h <= 1024)
                << c.what << ": " << i << " at " << a.x << "," << a.y;
            for (std::size_t j = 0; j < i; ++j) {
                const Placed& b = placed[j];
                const bool apart =
                    a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                ASSERT_TRUE(apart) << c.what << ": " << i << " over " << j;
            }
        }
        // Full means full: at least a third of the texels are taken before one is refused.
        EXPECT_GT(area * 3, 1024LL * 1024) << c.what;
        // Started over, the first goes to the corner again.
        packer.reset();
        const auto again = packer.put(c.sizes[0].first, c.sizes[0].second);
        ASSERT_TRUE(again) << c.what;
        EXPECT_EQ(again->x + again->y, 0) << c.what;
    }
}

TEST(AtlasPacker, RefusesWhatCannotFit) {
    AtlasPacker packer(256);
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{257, 1}, {1, 257}, {0, 5}, {5, 0}, {-1, 4}})
        EXPECT_FALSE(packer.put(w, h)) << w << "x" << h;
    EXPECT_TRUE(packer.put(256, 256));
    EXPECT_FALSE(packer.put(1, 1));
}

} // namespace
} // namespace woolly
