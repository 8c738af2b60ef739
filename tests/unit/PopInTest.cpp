// Every pop-up while it pops in, frame by frame, drawn as a screenshot is and as the window
// draws itself (only the tiles that changed, into the frame kept from before) at the window
// sizes players have: no one-pixel line of what lies under a sliced picture (a button, a
// ribbon, a panel, a coin pill) crosses it while it grows and settles.
#include "GameHarness.h"
#include "platform/render/FrameRasterizer.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace woolly::test {
namespace {

std::string pathOf(const GameObject* o) {
    std::string path = o->name();
    for (const GameObject* p = o->parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

// Pixels x0..x1, y0..y1 (half open, y down) of an element's rectangle on a frame `scale`
// pixels to the canvas unit.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
PixelBox pixelBox(const UIElement& e, float scale) {
    const Vec2 lo = e.graphic->rectMin(), size = e.graphic->rectSize();
    const Vec2 c[4] = {e.toSpace.apply(lo), e.toSpace.apply({lo.x + size.x, lo.y}),
                       e.toSpace.apply(lo + size), e.toSpace.apply({lo.x, lo.y + size.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return {static_cast<int>(std::floor(x0 * scale)), static_cast<int>(std::floor((1080 - y1) * scale)),
            static_cast<int>(std::ceil(x1 * scale)), static_cast<int>(std::ceil((1080 - y0) * scale))};
}

// One way the frame is drawn: a screenshot (drawn whole), or the window at a size (the canvas
// letterboxed into it, only the changed tiles drawn into the frame kept from the last).
struct Output : RenderOutput {
    const char* name;
    int width, height;
    bool window;
    FrameRasterizer drawer{2};
    std::shared_ptr<PixelBuffer> frame;
    Output(const char* n, int w, int h, bool win) : name(n), width(w), height(h), window(win) {
        frame = PixelBuffer::make(w, h);
    }
    void present(const DrawList&, Color) override {}
    float pixelsPerCanvasPixel() const override { return window ? static_cast<float>(width) / 1920.0f : 1; }
    void draw(Engine& engine) {
        Renderer& renderer = Renderer::of(engine);
        renderer.setOutput(window ? this : nullptr); // the art rasterized for these pixels
        DrawList list;
        const Color clear = renderer.buildFrame(engine, list);
        renderer.setOutput(nullptr);
        if (window)
            drawer.drawChanges(list, clear, frame->data(), width, height, frame->pitch());
        else
            drawer.draw(list, clear, *frame);
    }
};

int apart(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The thin lines across the sliced pictures of the pop-up (those drawn after the last
// full-screen layer, its dim) where nothing else of the UI is drawn over them: a column (or
// row) of pixels, each standing out from its two neighbours while they agree with each other,
// unbroken over `kLongest` pixels or more.
constexpr int kLongest = 8;
std::vector<std::string> linesAcross(GameHarness& h, const Output& out, const std::string& where) {
    std::vector<UIElement> all = UISystem::of(h.engine).elements();
    std::stable_sort(all.begin(), all.end(), [](const UIElement& a, const UIElement& b) {
        return std::make_pair(a.space == DrawSpace::Screen, a.order) <
               std::make_pair(b.space == DrawSpace::Screen, b.order);
    });
    std::vector<const UIElement*> shown;
    std::size_t from = 0;
    for (const UIElement& e : all) {
        if (e.space != DrawSpace::Screen || !e.graphic->shown() || !e.object->activeInHierarchy()) continue;
        shown.push_back(&e);
        const Vec2 size = e.graphic->rectSize();
        if (dynamic_cast<Image*>(e.graphic) && size.x * size.y >= 0.9f * 1920 * 1080) from = shown.size();
    }
    const float scale = static_cast<float>(out.width) / 1920.0f;
    const SpriteLibrary* sprites = Renderer::of(h.engine).sprites();
    const PixelBuffer& f = *out.frame;
    std::vector<std::string> found;
    for (std::size_t i = from; i < shown.size(); ++i) {
        const auto* image = dynamic_cast<const Image*>(shown[i]->graphic);
        const Sprite* sprite =
            image && sprites && !image->sprite().empty() ? sprites->find(image->sprite().name) : nullptr;
        if (!sprite || !sprite->sliced() || image->fill() != Image::Fill::None) continue;
        PixelBox b = pixelBox(*shown[i], scale);
        // Off the picture's own outline, and inside the frame.
        b = {std::max(b.x0 + 3, 1), std::max(b.y0 + 3, 1), std::min(b.x1 - 3, out.width - 1),
             std::min(b.y1 - 3, out.height - 1)};
        if (b.x1 - b.x0 < 2 * kLongest || b.y1 - b.y0 < 2 * kLongest) continue;
        const int w = b.x1 - b.x0, hgt = b.y1 - b.y0;
        // Where the UI drawn after it covers it.
        std::vector<char> covered(static_cast<std::size_t>(w) * hgt, 0);
        for (std::size_t k = i + 1; k < shown.size(); ++k) {
            const PixelBox o = pixelBox(*shown[k], scale);
            for (int y = std::max(o.y0 - 1, b.y0); y < std::min(o.y1 + 1, b.y1); ++y)
                for (int x = std::max(o.x0 - 1, b.x0); x < std::min(o.x1 + 1, b.x1); ++x)
                    covered[static_cast<std::size_t>(y - b.y0) * w + (x - b.x0)] = 1;
        }
        auto open = [&](int x, int y) {
            return !covered[static_cast<std::size_t>(y - b.y0) * w + (x - b.x0)];
        };
        auto standsOut = [&](const std::uint8_t* p, const std::uint8_t* before, const std::uint8_t* after) {
            return apart(p, before) >= 40 && apart(p, after) >= 40 && apart(before, after) <= 20;
        };
        auto report = [&](const char* what, int at, int run) {
            found.push_back(where + ", " + out.name + ": " + pathOf(shown[i]->object) +
                            " crossed by a line at " + what + " " + std::to_string(at) + " (" +
                            std::to_string(run) + " pixels)");
        };
        for (int x = b.x0; x < b.x1; ++x) {
            int run = 0, longest = 0;
            for (int y = b.y0; y < b.y1; ++y) {
                run = open(x, y) && standsOut(f.pixel(x, y), f.pixel(x - 1, y), f.pixel(x + 1, y)) ? run + 1
                                                                                                   : 0;
                longest = std::max(longest, run);
            }
            if (longest >= kLongest) report("column", x, longest);
        }
        for (int y = b.y0; y < b.y1; ++y) {
            int run = 0, longest = 0;
            for (int x = b.x0; x < b.x1; ++x) {
                run = open(x, y) && standsOut(f.pixel(x, y), f.pixel(x, y - 1), f.pixel(x, y + 1)) ? run + 1
                                                                                                   : 0;
                longest = std::max(longest, run);
            }
            if (longest >= kLongest) report("row", y, longest);
        }
    }
    return found;
}

struct PopUp {
    const char* name;
    const char* scene;
    // From the scene's first frame to the frame the pop-up starts to pop in.
    std::function<void(GameHarness&)> reach;
};

const std::vector<PopUp>& popUps() {
    static const std::vector<PopUp> all = {
        {"settings", "_Home",
         [](GameHarness& h) {
             h.seconds(1.6);
             h.tap("SettingBtn");
         }},
        {"levels", "_Home",
         [](GameHarness& h) {
             h.seconds(1.6);
             h.tap("LevelBtn");
         }},
        {"progress cannot be saved", "_Home",
         [](GameHarness& h) {
             h.seconds(2);
             GameObject* alert = h.engine.tryFindByName("SaveAlert");
             ASSERT_NE(alert, nullptr);
             alert->childAt(0)->setActive(true);
         }},
        {"saved progress damaged", "_Home",
         [](GameHarness& h) {
             h.seconds(2);
             GameObject* alert = h.engine.tryFindByName("SaveAlert");
             ASSERT_NE(alert, nullptr);
             ASSERT_GE(alert->childCount(), 2u);
             alert->childAt(1)->setActive(true);
         }},
        {"continue", "_TestTwoStops", [](GameHarness& h) { ASSERT_TRUE(h.reachTheContinueOffer()); }},
        {"fail", "_TestTwoStops",
         [](GameHarness& h) {
             ASSERT_TRUE(h.reachTheContinueOffer());
             h.seconds(2.5);
             h.tap("No need Btn");
             ASSERT_TRUE(h.until("\"name\":\"fail\",\"shown\":true"));
         }},
        {"clear", "_TestOneStop",
         [](GameHarness& h) {
             ASSERT_TRUE(h.chooseAt("90.1", "Option A"));
             ASSERT_TRUE(h.until("\"name\":\"clear\",\"shown\":true"));
         }},
        {"gift", "_TestOneStop",
         [](GameHarness& h) {
             h.engine.prefs().writeFloat("GiftFill", 0.75f);
             ASSERT_TRUE(h.chooseAt("90.1", "Option A"));
             ASSERT_TRUE(h.until("\"name\":\"gift\",\"shown\":true"));
         }},
        {"shop toast", "_Home",
         [](GameHarness& h) {
             h.seconds(1.6);
             h.tap("StoreBtn");
             h.seconds(1);
             h.tap("PrevPageBtn"); // a sheep of 1000 coins, with none
             h.seconds(1);
             h.tap("CoinBuyButton");
             ASSERT_TRUE(h.until("\"ev\":\"toast\""));
         }},
    };
    return all;
}

class PopIn : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PopIn, NoLineCrossesThePopUpsPicturesWhileItPopsIn) {
    const PopUp& p = popUps()[GetParam()];
    GameHarness h;
    h.engine.prefs().writeInt("DefaultPref", 1);
    h.engine.prefs().writeString("Sheep1", "IsAvailable");
    h.start(p.scene);
    p.reach(h);
    if (::testing::Test::HasFatalFailure()) return;
    Output outputs[] = {{"screenshot", 1920, 1080, false},
                        {"window 1920 x 1080", 1920, 1080, true},
                        {"window 1280 x 720", 1280, 720, true},
                        {"window 1366 x 768", 1365, 768, true},
                        {"window 2560 x 1440", 2560, 1440, true}};
    std::vector<std::string> problems;
    // The pop-in and its settling (0.35 s at most), a frame at a time.
    for (int frame = 0; frame < 21; ++frame) {
        h.engine.advanceFrame();
        for (Output& out : outputs) {
            out.draw(h.engine);
            const auto found = linesAcross(h, out, std::string(p.name) + ", frame " + std::to_string(frame));
            problems.insert(problems.end(), found.begin(), found.end());
        }
    }
    std::ostringstream all;
    for (const auto& line : problems)
        all << line << "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " lines:\n" << all.str();
}

INSTANTIATE_TEST_SUITE_P(EveryPopUp, PopIn, ::testing::Range(std::size_t{0}, popUps().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             std::string name;
                             for (const char c : std::string(popUps()[param.param].name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

} // namespace
} // namespace woolly::test
