// Rectangles: anchors, pivot and size give the place and the size; moving an object by its
// transform shows in its anchored position; resizing a parent keeps its children anchored.
#include "UITestSupport.h"

#include <gtest/gtest.h>

namespace woolly::test {
namespace {

class UIRectTest : public ::testing::Test, public UIFixture {};

TEST_F(UIRectTest, AnchorsPivotAndSizeGiveThePlace) {
    GameObject* c = canvas("C");
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Vec2 centre, size; // expected, canvas units
    };
    const Case cases[] = {
        {"centre of the screen",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {960, 540},
         {200, 100}},
        {"top right corner, pivot there too",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {200, 100},
         {1810, 1020},
         {200, 100}},
        {"bottom bar stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 80}, {960, 60}, {1880, 80}},
        {"whole screen less a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-100, -100},
         {960, 540},
         {1820, 980}},
    };
    for (const auto& k : cases) {
        GameObject* o = engine.createObject(k.what, c);
        auto* r = o->add<UIRect>();
        r->setAnchors(k.anchorMin, k.anchorMax);
        r->setPivot(k.pivot);
        r->setSizeDelta(k.sizeDelta);
        r->setAnchoredPosition(k.anchored);
        const Vec2 size = r->size();
        const Vec2 lo = r->rectMin();
        const Vec3 p = o->position();
        EXPECT_NEAR(p.x + lo.x + size.x / 2, k.centre.x, 1e-3f) << k.what;
        EXPECT_NEAR(p.y + lo.y + size.y / 2, k.centre.y, 1e-3f) << k.what;
        EXPECT_NEAR(size.x, k.size.x, 1e-3f) << k.what;
        EXPECT_NEAR(size.y, k.size.y, 1e-3f) << k.what;
    }
}

TEST_F(UIRectTest, MovingByTheTransformShowsInTheAnchoredPosition) {
    GameObject* c = canvas("C");
    GameObject* coin = rect(c, "Coin", {100, 100}, {50, 50});
    auto* r = coin->get<UIRect>();
    // A flying coin moved by its world position, as the coin counter does.
    coin->setPosition({400, 300, 0});
    EXPECT_EQ(r->anchoredPosition(), (Vec2{400, 300}));
    r->setAnchoredPosition({10, 20});
    EXPECT_EQ(coin->position().xy(), (Vec2{10, 20}));
}

TEST_F(UIRectTest, ResizingAParentKeepsItsChildrenAnchored) {
    GameObject* c = canvas("C");
    GameObject* content = engine.createObject("Content", c);
    auto* page = content->add<UIRect>();
    page->setAnchors({0, 0}, {0, 0});
    page->setPivot({0, 0});
    page->setSizeDelta({1000, 400});
    page->setAnchoredPosition({0, 0});
    // A badge pinned to the content's top right corner.
    GameObject* badge = engine.createObject("Badge", content);
    auto* b = badge->add<UIRect>();
    b->setAnchors({1, 1}, {1, 1});
    b->setSizeDelta({40, 40});
    b->setAnchoredPosition({-20, -20});
    EXPECT_EQ(badge->position().xy(), (Vec2{980, 380}));
    page->setSizeDelta({3000, 400}); // the shop scroller widens its content for more pages
    EXPECT_EQ(b->anchoredPosition(), (Vec2{-20, -20}));
    EXPECT_EQ(badge->position().xy(), (Vec2{2980, 380}));
    EXPECT_EQ(page->anchoredPosition(), (Vec2{0, 0}));
}

} // namespace
} // namespace woolly::test
