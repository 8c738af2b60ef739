// The level selection's grid holds one button per level of the catalogue, named with its
// number; twenty stand where they always stood, and more stay inside the pop-up's window,
// smaller, without covering each other.
#include "GameHarness.h"
#include "platform/data/LevelCatalogue.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace woolly::test {
namespace {

struct Box {
    float x0, y0, x1, y1;
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box onScreen(const UIElement& e) {
    const Vec2 lo = e.graphic->rectMin(), size = e.graphic->rectSize();
    const Vec2 a = e.toSpace.apply(lo), b = e.toSpace.apply(lo + size);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

std::string buildFile(int levels) {
    std::string order = "\"_Home\"";
    for (int n = 1; n <= levels; ++n)
        order += ", \"Level" + std::to_string(n) + "\"";
    return "{\"order\": [" + order + "], \"draws\": [{\"levels\": [1, " + std::to_string(levels) + "]}]}";
}

} // namespace

TEST(LevelGrid, EveryLevelHasAButtonInsideTheWindowAndNoneCoversAnother) {
    for (int levels : {20, 21, 25, 26, 40}) {
        GameHarness h;
        // The catalogue of `levels` levels in place of the game's own (read from the build file
        // the first time it is asked for).
        h.engine.addSystem(
            std::make_unique<LevelCatalogue>(LevelCatalogue::fromText(buildFile(levels), "build.json")));
        h.engine.prefs().writeInt("Level", levels + 1);
        h.start("_Home");
        h.seconds(1.6);
        h.tap("LevelBtn");
        h.seconds(1); // the pop-up's opening animation has ended

        GameObject* grid = h.find("Grid");
        ASSERT_NE(grid, nullptr);
        std::map<std::string, Box> buttons;
        std::optional<Box> window;
        for (const UIElement& e : UISystem::of(h.engine).elements()) {
            if (e.object->parent() == grid) buttons[e.object->name()] = onScreen(e);
            if (e.object->name() == "Window") window = onScreen(e);
        }
        ASSERT_TRUE(window.has_value());
        ASSERT_EQ(grid->childCount(), static_cast<std::size_t>(levels)) << levels << " levels";
        ASSERT_EQ(buttons.size(), static_cast<std::size_t>(levels)) << levels << " levels";
        for (int n = 1; n <= levels; ++n) {
            const std::string name = std::to_string(n);
            ASSERT_EQ(grid->childAt(static_cast<std::size_t>(n - 1))->name(), name) << levels << " levels";
            const Box& b = buttons[name];
            EXPECT_TRUE(b.inside(*window)) << levels << " levels: button " << name << " leaves the window";
            for (int m = 1; m < n; ++m)
                EXPECT_FALSE(b.overlaps(buttons[std::to_string(m)]))
                    << levels << " levels: button " << name << " covers " << m;
        }
        if (levels <= 20) {
            // Five columns of four rows, as the level selection has always shown them: button 1
            // at the top left, 20 at the bottom right, 150 x 150 apart by 190 and 165 (on a
            // 1920 x 1080 canvas).
            const Box& first = buttons["1"];
            const Box& last = buttons["20"];
            EXPECT_FLOAT_EQ(first.x1 - first.x0, 150);
            EXPECT_FLOAT_EQ(buttons["2"].x0 - first.x0, 190);
            EXPECT_FLOAT_EQ(first.y0 - buttons["6"].y0, 165);
            EXPECT_FLOAT_EQ(last.x0 - first.x0, 4 * 190);
            EXPECT_FLOAT_EQ(first.y0 - last.y0, 3 * 165);
        }
    }
}

} // namespace woolly::test
