// The draw list keeps its memory from frame to frame, and its commands stay where they were
// put while more are added. This program counts the allocations of the whole process.
#include "platform/render/DrawList.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <new>
#include <vector>

namespace {
// Allocations made by this process while counting is on.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
} // namespace

// Kept out of line, so that no caller sees the frees these pair with the allocations here.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace woolly {
namespace {

// A frame's drawing: quads, and triangle strips of a size that changes from frame to frame
// (particles), one of them larger than any one block of the list's memory.
void buildFrame(DrawList& list, int frame) {
    list.clear();
    for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(i % 30) * 60, y = static_cast<float>(i / 30) * 100;
        const Vec2 corners[4] = {{x, y}, {x + 50, y}, {x + 50, y + 40}, {x, y + 40}};
        list.addQuad(i % 3 ? DrawSpace::World : DrawSpace::Screen, i % 5, static_cast<float>(i % 7), nullptr,
                     corners, {1, 1, 1, 1});
    }
    for (int s = 0; s < 4; ++s) {
        const int n = (s == 3 ? 6000 : 40 + (frame * 7 + s * 13) % 50) * 3;
        std::vector<DrawVertex> v(static_cast<std::size_t>(n));
        std::vector<int> ix(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            v[static_cast<std::size_t>(k)].position = {static_cast<float>(k), static_cast<float>(s)};
            ix[static_cast<std::size_t>(k)] = k;
        }
        list.addTriangles(DrawSpace::World, 2, 0, nullptr, v, ix);
    }
    list.sort();
}

TEST(DrawList, AFrameLikeTheOnesBeforeAllocatesNothing) {
    DrawList list;
    for (int frame = 0; frame < 8; ++frame)
        buildFrame(list, frame);
    // The same draws, their vertices made beforehand, cost the list nothing more.
    std::vector<DrawVertex> v(6000 * 3);
    std::vector<int> ix(6000 * 3);
    allocations = 0;
    counting = true;
    list.clear();
    for (int i = 0; i < 300; ++i) {
        const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        list.addQuad(DrawSpace::World, i % 5, static_cast<float>(i % 7), nullptr, corners, {1, 1, 1, 1});
    }
    for (int s = 0; s < 4; ++s)
        list.addTriangles(DrawSpace::World, 2, 0, nullptr,
                          std::span<const DrawVertex>(v).first(s == 3 ? 18000 : 270),
                          std::span<const int>(ix).first(s == 3 ? 18000 : 270));
    list.sort();
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(list.commands().size(), 304u);
}

TEST(DrawList, CommandsKeepTheirVerticesWhileMoreAreAdded) {
    DrawList list;
    buildFrame(list, 0);
    buildFrame(list, 1);
    // Every strip holds what it was given, the large one too, after all the rest was added.
    int strips = 0;
    for (const DrawCommand& c : list.commands()) {
        if (c.vertices.size() == 4) {
            EXPECT_EQ(c.indices.size(), 6u);
            EXPECT_FLOAT_EQ(c.vertices[2].position.x - c.vertices[0].position.x, 50);
            continue;
        }
        ++strips;
        ASSERT_EQ(c.indices.size(), c.vertices.size());
        const float s = c.vertices[0].position.y;
        for (std::size_t k = 0; k < c.vertices.size(); ++k) {
            ASSERT_FLOAT_EQ(c.vertices[k].position.x, static_cast<float>(k));
            ASSERT_FLOAT_EQ(c.vertices[k].position.y, s);
            ASSERT_EQ(c.indices[k], static_cast<int>(k));
        }
    }
    EXPECT_EQ(strips, 4);
}

// World before screen, then by order, far before near, and as added; a depth that is no
// number sorts as the farthest and breaks nothing.
TEST(DrawList, SortsIntoDrawingOrder) {
    struct Add {
        DrawSpace space;
        int order;
        float depth;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Add adds[] = {
        {DrawSpace::Screen, 0, 0},  // 0
        {DrawSpace::World, 1, 5},   // 1
        {DrawSpace::World, 0, 2},   // 2
        {DrawSpace::World, 0, 9},   // 3
        {DrawSpace::Screen, -1, 3}, // 4
        {DrawSpace::World, 0, 2},   // 5
        {DrawSpace::World, 0, nan}, // 6
        {DrawSpace::Screen, 0, 7},  // 7: screen depth does not count
        {DrawSpace::World, 0, nan}, // 8
    };
    DrawList list;
    for (const Add& a : adds) {
        const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        list.addQuad(a.space, a.order, a.depth, nullptr, corners, {1, 1, 1, 1});
    }
    list.sort();
    std::vector<std::uint32_t> got;
    for (const DrawCommand& c : list.commands())
        got.push_back(c.sequence);
    EXPECT_EQ(got, (std::vector<std::uint32_t>{6, 8, 3, 2, 5, 1, 4, 0, 7}));
}

} // namespace
} // namespace woolly
