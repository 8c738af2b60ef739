// The band threads hand out every piece of work exactly once per round, round after round,
// whatever the number of threads.
#include "platform/render/BandWorkers.h"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace woolly {
namespace {

TEST(BandWorkers, EveryPieceOnceInEveryRound) {
    for (unsigned threads : {1u, 2u, 7u}) {
        BandWorkers workers(threads);
        EXPECT_EQ(workers.threads(), threads);
        const std::size_t counts[] = {0, 1, 3, 68};
        std::vector<std::atomic<int>> hits(68);
        for (int r = 0; r < 300; ++r) {
            const std::size_t count = counts[static_cast<std::size_t>(r) % 4];
            workers.run(count, [&](std::size_t i) { hits[i].fetch_add(1); });
            for (std::size_t i = 0; i < hits.size(); ++i) {
                ASSERT_EQ(hits[i].load(), i < count ? 1 : 0)
                    << threads << " threads, round " << r << ", piece " << i;
                hits[i].store(0);
            }
        }
    }
}

} // namespace
} // namespace woolly
