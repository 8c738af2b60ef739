/*
 * Runs full-screen ads and a banner over a one-button game screen and checks who gets the input,
 * what is drawn on top and what the trace records. Each test makes an ad from the network, loads
 * it, advances frames until it is ready and then shows it; fingers and the back key are queued and
 * take effect in a following frame. The engine, network, overlay and UI are shared through the
 * fixture, and the trace gathers lines from its constructor on, so line order is part of what is
 * tested.
 */
#include "platform/ads/AdOverlay.h"

#include "EngineTestSupport.h"
#include "platform/ads/AdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace woolly;

namespace {

using Strings = std::vector<std::string>;

// The network with its overlay, and a game screen under it: one canvas whose whole area is
// the button "GameBtn".
struct OverlayFixture : ::testing::Test {
    Engine engine{EngineSettings{}};
    // Members are built in declaration order and destroyed in reverse: the network needs the
    // engine, and the overlay needs both, so these lines can't be swapped.
    AdNetwork& ads = AdNetwork::install(engine, AdNetwork::Settings{});
    AdOverlay& overlay = AdOverlay::install(engine, ads);
    UISystem& ui = UISystem::of(engine);
    int gameTaps = 0;

    OverlayFixture() {
        test::useGameTexts(engine);
        engine.trace().setEnabled(true);
        AdUnitConfig units;
        units.setUnitId(AdKind::Banner, "ca-app-pub-0000000000000000/1111111111");
        units.setUnitId(AdKind::Interstitial, "ca-app-pub-0000000000000000/2222222222");
        units.setUnitId(AdKind::Rewarded, "ca-app-pub-0000000000000000/3333333333");
        // Units are set before a test asks for unitId, which the ads are made from.
        ads.setUnits(units);

        GameObject* canvas = engine.createObject("GameCanvas");
        // A high order for the game's own canvas, so the overlay has to be sorted above 100 to
        // pass the drawing test.
        canvas->add<Canvas>()->setSortingOrder(100);
        GameObject* btn = engine.createObject("GameBtn", canvas);
        auto* rect = btn->add<UIRect>();
        rect->setAnchors({0, 0}, {1, 1});
        rect->setSizeDelta({0, 0});
        btn->add<Image>();
        btn->add<Button>()->addListener([this] { ++gameTaps; });
        engine.advanceFrame();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.advanceFrame();
    }
    // Loading finishes some frames after load(), so 30 frames are run before the check. A failed
    // load is recorded by EXPECT, which doesn't stop the test, and the ad is returned all the
    // same.
    template <class Ad> std::shared_ptr<Ad> loaded(std::shared_ptr<Ad> ad) {
        ad->load(AdRequest::plain());
        frames(30);
        EXPECT_TRUE(ad->isLoaded());
        return ad;
    }
    // Down and up go into the queue together, so one later frame handles the whole tap; until then
    // nothing has happened.
    void finger(Vec2 at) {
        Input::of(engine).push({PointerEvent::Kind::Down, at});
        Input::of(engine).push({PointerEvent::Kind::Up, at});
    }
    // The lines of these event types, with the fields that tell them apart.
    Strings lines(const std::vector<std::string>& events) {
        // Each line is cut from its "ev" field on, which drops what stands before it but keeps the
        // closing brace, so expected strings must end in "}".
        Strings out;
        for (const auto& l : engine.trace().lines())
            for (const auto& ev : events)
                if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos)
                    out.push_back(l.substr(l.find("\"ev\"")));
        return out;
    }
};

TEST_F(OverlayFixture, CloseButtonIsShownOnlyWithAFullScreenAdAndClosesItAtOnce) {
    auto video = loaded(ads.makeRewarded(ads.unitId(AdKind::Rewarded)));
    bool earned = false;
    video->onRewardEarned = [&](const AdReward&) { earned = true; };
    std::string why;
    EXPECT_EQ(ui.findShownButton(AdOverlay::kCloseButtonName, &why), nullptr);

    video->show();
    frames(30);
    Button* close = ui.findShownButton(AdOverlay::kCloseButtonName, &why);
    ASSERT_NE(close, nullptr) << why;
    // The index of the first line the tap will write: the tap itself must be at `before` and the
    // closing right after it, with no line between.
    const auto before = engine.trace().lines().size();
    ui.tapButton(*close);
    EXPECT_EQ(ads.shownAd(), nullptr);
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(ui.findShownButton(AdOverlay::kCloseButtonName), nullptr);
    // The video had run 30 frames; 400 more would take it past its five seconds (300 frames), so a
    // reward still pending after the close would show up here.
    frames(400);
    EXPECT_FALSE(earned);
    const auto& all = engine.trace().lines();
    ASSERT_GE(all.size(), before + 2);
    EXPECT_NE(all[before].find("\"ev\":\"tap\",\"target\":\"CloseAdBtn\",\"handled\":true"),
              std::string::npos)
        << all[before];
    EXPECT_NE(all[before + 1].find("\"ev\":\"ad\",\"kind\":\"rewarded\",\"what\":\"closed\""),
              std::string::npos)
        << all[before + 1];
}

TEST_F(OverlayFixture, FingersReachOnlyTheAdWhileItIsShown) {
    auto inter = loaded(ads.makeInterstitial(ads.unitId(AdKind::Interstitial)));
    finger({960, 540});
    frames(1);
    EXPECT_EQ(gameTaps, 1) << "the game's button works without an ad";

    inter->show();
    frames(1);
    finger({960, 540}); // on the game's button, under the ad
    frames(1);          // a paused frame: the UI still takes the finger
    EXPECT_EQ(gameTaps, 1);
    EXPECT_EQ(ads.shownAd(), inter.get());
    std::string why;
    EXPECT_EQ(ui.findShownButton("GameBtn", &why), nullptr) << "a tap by name is a finger too";
    EXPECT_EQ(why, "button \"GameBtn\" is not shown");
    finger({1820, 980}); // the close button, top right
    frames(1);
    EXPECT_EQ(ads.shownAd(), nullptr);
    EXPECT_FALSE(engine.paused());
    // Still 1: the finger that closed the ad didn't also press the game's button beneath it.
    EXPECT_EQ(gameTaps, 1);
    EXPECT_NE(ui.findShownButton("GameBtn"), nullptr);
    // Three fingers give three lines; the lookups by name in between write none. The finger on the
    // ad's own area is logged as unhandled.
    EXPECT_EQ(lines({"tap"}), (Strings{R"("ev":"tap","target":"GameBtn","handled":true})",
                                       R"("ev":"tap","target":"AdScreen","handled":false})",
                                       R"("ev":"tap","target":"CloseAdBtn","handled":true})"}));
}

TEST_F(OverlayFixture, OverlayIsDrawnOverEveryOtherCanvas) {
    auto inter = loaded(ads.makeInterstitial(ads.unitId(AdKind::Interstitial)));
    inter->show();
    ASSERT_NE(overlay.root(), nullptr);
    // The list runs from the first drawn to the last, so its back is what lies on top.
    const auto elements = ui.elements();
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().object->name(), "GameBtn");
    EXPECT_EQ(elements.back().canvas, overlay.root()->get<Canvas>());
    EXPECT_EQ(ui.hitTest({960, 540})->name(), "AdScreen");
}

TEST_F(OverlayFixture, BannerIsAStripAtTheBottomLabelledAsATestAd) {
    auto banner = ads.makeBanner(ads.unitId(AdKind::Banner), ads.fullWidthBannerSize(), BannerPlace::Bottom);
    banner->load(AdRequest::plain());
    // Kept outside the lambda because strip() returns a pointer into it. Each call replaces the
    // list, so a pointer from an earlier call must not be used afterwards.
    std::vector<UIElement> list;
    auto strip = [&]() -> const UIElement* {
        list = ui.elements();
        for (const auto& e : list)
            if (e.object->name() == "AdBannerBottom") return &e;
        return nullptr;
    };
    EXPECT_EQ(strip(), nullptr) << "nothing before the banner has loaded";
    frames(30);
    const UIElement* e = strip();
    ASSERT_NE(e, nullptr);
    // Both corners are taken into canvas space, where y grows upwards: a lower corner of (0, 0) is
    // the bottom left of the screen.
    const Vec2 lo = e->toSpace.apply(e->graphic->rectMin());
    const Vec2 hi = e->toSpace.apply(e->graphic->rectMin() + e->graphic->rectSize());
    EXPECT_FLOAT_EQ(lo.x, 0);
    EXPECT_FLOAT_EQ(lo.y, 0);
    EXPECT_FLOAT_EQ(hi.x, 1920);
    EXPECT_FLOAT_EQ(hi.y, ads.fullWidthBannerSize().height);
    EXPECT_EQ(ui.elements().back().object->name(), "AdBannerLabel") << "drawn over the game";
    EXPECT_EQ(ui.hitTest({960, 20})->name(), "GameBtn") << "taps on the strip go through to the game";
    const auto texts = lines({"text"});
    EXPECT_NE(
        std::find(texts.begin(), texts.end(), R"("ev":"text","object":"AdBannerLabel","text":"Test ad"})"),
        texts.end());
    banner->destroy();
    EXPECT_EQ(strip(), nullptr);
}

TEST_F(OverlayFixture, VideoCountsDownItsFiveSeconds) {
    auto video = loaded(ads.makeRewarded(ads.unitId(AdKind::Rewarded)));
    video->show();
    // At 60 frames a second this is the full five seconds. One line is expected for each new
    // number, not one for each frame, and no "0 s".
    frames(300);
    Strings countdown;
    for (const auto& l : lines({"text"}))
        if (l.find("AdCountdown") != std::string::npos) countdown.push_back(l.substr(l.rfind(':') + 1));
    EXPECT_EQ(countdown, (Strings{R"("Reward in 5 s"})", R"("Reward in 4 s"})", R"("Reward in 3 s"})",
                                  R"("Reward in 2 s"})", R"("Reward in 1 s"})"}));
}

TEST_F(OverlayFixture, BackKeyClosesTheShownAdAndNeverReachesTheGame) {
    auto video = loaded(ads.makeRewarded(ads.unitId(AdKind::Rewarded)));
    bool earned = false;
    video->onRewardEarned = [&](const AdReward&) { earned = true; };
    video->show();
    frames(10);
    Input::of(engine).pushBackKey();
    frames(1);
    EXPECT_EQ(ads.shownAd(), nullptr);
    EXPECT_FALSE(engine.paused());
    // One more frame, in case the press was only held back while the ad was closing.
    frames(1);
    EXPECT_FALSE(Input::of(engine).backReleased()) << "the press went to the ad";
    frames(400);
    EXPECT_FALSE(earned);

    Input::of(engine).pushBackKey(); // no ad: the game gets it
    frames(1);
    EXPECT_TRUE(Input::of(engine).backReleased());
}

} // namespace
