// The paged store scroller of _TestShop: where it opens, where flicks, slow drags and the
// page buttons take it, how a glide lands, the page layout, and the middle item's look.
#include "platform/ui/Image.h"
#include "tests/unit/CommandTestSupport.h"
#include "tests/unit/PreferenceStoreTestSupport.h"
#include "tests/unit/ShopTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace woolly;
using namespace woolly::test;

namespace {

constexpr float kPage = 500; // the view of _TestShop is 1500 wide

void expectScale(GameObject* item, float s) {
    const Vec3 scale = item->localScale();
    EXPECT_FLOAT_EQ(scale.x, s) << item->name();
    EXPECT_FLOAT_EQ(scale.y, s) << item->name();
}

// Lets the glide run out (the scroll view's own inertia fades meanwhile).
void settle(ShopFixture& fx) {
    for (int i = 0; i < 6 * ShopFixture::kFps && fx.scroll->lerp; ++i)
        fx.frames(1);
    fx.frames(12); // the middle item grows to its full size
}

} // namespace

TEST(StoreScroll, OpensAtTheCurrentSheepsPageWithItInTheMiddle) {
    ShopFixture fx([](PreferenceStore& p) { p.writeString("CurrentSheep", "Sheep3"); });
    EXPECT_EQ(fx.scroll->currentPage, 3);
    EXPECT_EQ(fx.containerAt().x, fx.pageAt(3).x);
    EXPECT_EQ(fx.middleName(), "3");
    EXPECT_EQ(fx.nameText(), "Midnight Scarf");
    for (int i = 0; i < 10; ++i)
        expectScale(fx.item(i), i == 3 ? 1.2f : 0.6f);
    // The panel is set up for the fourth sheep: a video item none of whose videos are seen.
    EXPECT_EQ(fx.shownPanel(), std::vector<std::string>{"AdBuyButton"});
    EXPECT_EQ(fx.panelText("AdBuyButton"), "(0/3)");
}

TEST(StoreScroll, ACurrentSheepOfNoItemKeepsTheScenesStartingPage) {
    ShopFixture fx([](PreferenceStore& p) { p.writeString("CurrentSheep", "Sheep42"); });
    EXPECT_EQ(fx.scroll->currentPage, 1);
    EXPECT_EQ(fx.middleName(), "1");
}

TEST(StoreScroll, AFlickMovesExactlyOnePageWhateverItsLength) {
    struct Case {
        int from;
        float dx; // finger travel: negative moves the content left, to the next page
        int to;
    };
    const Case cases[] = {
        {4, -40, 5}, {4, 40, 3}, {4, -700, 5}, {4, 900, 3}, {9, -60, 9}, {0, 60, 0},
    };
    for (const Case& c : cases) {
        ShopFixture fx;
        fx.scroll->SetPage(c.from);
        fx.frames(2);
        fx.drag(960, 960 + c.dx, 0.2);
        EXPECT_TRUE(fx.scroll->lerp);
        EXPECT_EQ(fx.scroll->currentPage, c.to) << c.from << " by " << c.dx;
        settle(fx);
        EXPECT_EQ(fx.containerAt().x, fx.pageAt(c.to).x) << c.from << " by " << c.dx;
        EXPECT_EQ(fx.middleName(), std::to_string(c.to));
        expectScale(fx.item(c.to), 1.2f);
    }
}

TEST(StoreScroll, ASlowDragGlidesToTheNearestPage) {
    struct Case {
        int from;
        float pages; // how far the content is dragged left, in pages
        int to;
    };
    // Released 0.6 of the way from page 2 to 3, then 0.4; a drag past the last page comes back.
    const Case cases[] = {{2, 0.6f, 3}, {2, 0.4f, 2}, {3, -0.7f, 2}, {8, 2.5f, 9}};
    for (const Case& c : cases) {
        ShopFixture fx;
        fx.scroll->SetPage(c.from);
        fx.frames(2);
        // The first move of a drag starts it 11 units along: counted in the distance.
        fx.drag(1200, 1200 - c.pages * kPage, 1.0);
        EXPECT_EQ(fx.scroll->currentPage, c.to) << c.from << " by " << c.pages;
        settle(fx);
        EXPECT_EQ(fx.containerAt().x, fx.pageAt(c.to).x);
        EXPECT_EQ(fx.middleName(), std::to_string(c.to));
    }
}

TEST(StoreScroll, APositionHalfWayBetweenTwoPagesIsTheLowerOne) {
    ShopFixture fx;
    const Vec2 a = fx.pageAt(2), b = fx.pageAt(3);
    fx.container().setAnchoredPosition({(a.x + b.x) / 2, 0});
    EXPECT_EQ(fx.scroll->GetNearestPage(), 2);
    fx.container().setAnchoredPosition({(a.x + b.x) / 2 - 1, 0});
    EXPECT_EQ(fx.scroll->GetNearestPage(), 3);
}

TEST(StoreScroll, TheGlideLandsExactlyOnItsPageOnceWithinHalfAUnit) {
    ShopFixture fx;
    fx.scroll->NextScreen();
    fx.scroll->NextScreen();
    EXPECT_EQ(fx.scroll->currentPage, 3);
    const Vec2 target = fx.pageAt(3);
    int framesGliding = 0;
    while (fx.scroll->lerp && framesGliding < 600) {
        fx.frames(1);
        ++framesGliding;
        const float d = std::fabs(fx.containerAt().x - target.x);
        if (fx.scroll->lerp) {
            EXPECT_GE(d, 0.5f) << "still gliding at " << d;
        } else {
            EXPECT_EQ(fx.containerAt().x, target.x);
        }
    }
    EXPECT_FALSE(fx.scroll->lerp);
    EXPECT_EQ(fx.scroll->scrollRectComponent->velocity().x, 0);
    fx.frames(30);
    EXPECT_EQ(fx.containerAt().x, target.x);
}

TEST(StoreScroll, ThePageButtonsStopAtBothEnds) {
    ShopFixture fx;
    for (int i = 0; i < 12; ++i)
        fx.scroll->NextScreen();
    EXPECT_EQ(fx.scroll->currentPage, 9);
    for (int i = 0; i < 12; ++i)
        fx.scroll->PreviousScreen();
    EXPECT_EQ(fx.scroll->currentPage, 0);
}

TEST(StoreScroll, ANewDragStopsARunningGlideWhereItIs) {
    ShopFixture fx;
    fx.scroll->LerpToPage(6);
    fx.frames(5);
    const float at = fx.containerAt().x;
    fx.scroll->onDragBegin({});
    EXPECT_FALSE(fx.scroll->lerp);
    fx.frames(5);
    EXPECT_FLOAT_EQ(fx.containerAt().x, at);
}

TEST(StoreScroll, PagesOfANinetyUnitViewAreThirtyWide) {
    ShopFixture fx;
    fx.scroll->scrollRectRect->setSizeDelta({90, 520});
    fx.scroll->SetPagePositions();
    EXPECT_EQ(fx.container().sizeDelta().x, 300);
    EXPECT_EQ(fx.container().sizeDelta().y, 0);
    ASSERT_EQ(fx.scroll->pagePositions.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const float x = -135.0f + 30.0f * static_cast<float>(i);
        EXPECT_EQ(fx.item(i)->get<UIRect>()->anchoredPosition().x, x) << i;
        EXPECT_EQ(fx.pageAt(i).x, -x) << i;
        EXPECT_EQ(fx.pageAt(i).y, 0);
    }
    // SetPagePositions leaves the container at x 150 until a page is set.
    EXPECT_EQ(fx.containerAt().x, 150);
    fx.scroll->SetPage(0);
    EXPECT_EQ(fx.containerAt().x, 135);
}

TEST(StoreScroll, TheMiddleItemGrowsOverNineStepsAndShowsItsOwnedLook) {
    // Sheep 1 (owned) in the middle, then sheep 2 (a gift not yet given).
    ShopFixture fx;
    GameObject* owned = fx.item(1);
    EXPECT_FALSE(owned->get<Image>()->enabled());
    EXPECT_TRUE(owned->childAt(1)->activeSelf());
    EXPECT_FALSE(owned->childAt(0)->activeSelf());
    GameObject* locked = fx.item(2);
    EXPECT_TRUE(locked->get<Image>()->enabled());
    EXPECT_FALSE(locked->childAt(1)->activeSelf());
    EXPECT_TRUE(locked->childAt(0)->activeSelf());

    fx.scroll->SetPage(2);
    // Each fixed step (0.02 s here, one a frame) moves it 0.1 nearer: nine from 0.6 to 1.2.
    int steps = 0;
    while (locked->localScale().x < 1.2f && steps < 30) {
        fx.engine.advanceFrame(0.02);
        ++steps;
    }
    EXPECT_EQ(steps, 9);
    expectScale(locked, 1.2f);
    expectScale(owned, 0.6f);
    EXPECT_EQ(fx.nameText(), "Toffee Bow");
    EXPECT_TRUE(owned->get<Image>()->enabled());
    EXPECT_FALSE(owned->childAt(1)->activeSelf());
    // Not owned: the card stays, with its lock.
    EXPECT_TRUE(locked->get<Image>()->enabled());
    EXPECT_TRUE(locked->childAt(0)->activeSelf());
    EXPECT_EQ(fx.shownPanel(), std::vector<std::string>{"GiftGotText"});
}

TEST(StoreScroll, AnEmptyStoreStaysPutWhateverTheFingerDoes) {
    ShopFixture fx;
    GameObject* shop = fx.items->parent()->parent();
    while (fx.items->childCount() > 0)
        fx.items->childAt(0)->setParent(shop, true);
    fx.scroll->SetUp();
    EXPECT_EQ(fx.scroll->pageCount, 0);
    EXPECT_TRUE(fx.scroll->pagePositions.empty());
    fx.scroll->NextScreen();
    fx.scroll->PreviousScreen();
    EXPECT_EQ(fx.scroll->GetNearestPage(), 0);
    fx.drag(1200, 700, 0.2);
    fx.drag(700, 1200, 1.0);
    fx.frames(60);
    EXPECT_EQ(fx.scroll->currentPage, 0);
    EXPECT_FALSE(fx.scroll->lerp);
}

TEST(StoreScroll, AStoreClosedByTheBackKeyBeforeItsSetUpRanWarnsOfNothing) {
    // The store button and the back key at once: the store opens and closes again before its
    // delayed set-up runs.
    for (const char* script : {"load _Home\nwait 4\ntap StoreBtn\nkey back\nquiet warn for 1\n"}) {
        woolly::TempDir dir;
        woolly::writeBytes(dir.path() / "s.txt", script);
        int status = 0;
        const std::string out = woolly::test::runCommand(
            std::string("timeout 120 ") + WOOLLY_BINARY + " --headless --data-dir " +
                (dir.path() / "data").string() + " --script " + (dir.path() / "s.txt").string() + " 2>&1",
            &status);
        EXPECT_EQ(status, 0) << script << out;
    }
}
