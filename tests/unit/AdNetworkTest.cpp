/*
 * Drives the simulated ad network frame by frame and checks when each load, show and close is
 * answered, in what order, and what the trace records. AdsFixture installs the network in an
 * engine and advances one frame. Tests then create an ad, attach journal handlers with listen,
 * load it, step 30 frames for the answer and show it if it is a full-screen ad. Two records are
 * compared: the journal holds what the handlers were told, with frame numbers, and the `ad` trace
 * lines hold what the network did, even when no handler is told. Expected frame numbers follow
 * from a step of 1/60 s.
 */
#include "platform/ads/AdNetwork.h"

#include "platform/ads/Reachability.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace woolly;

namespace {

// The three ids are well formed and differ from each other, so a test can pass one kind's unit to
// an ad of another kind and expect a refusal.
const char* kBannerUnit = "ca-app-pub-0000000000000000/1111111111";
const char* kInterstitialUnit = "ca-app-pub-0000000000000000/2222222222";
const char* kRewardedUnit = "ca-app-pub-0000000000000000/3333333333";

// A script that only exists so that an ad can be tied to something that gets destroyed.
class Owner : public Script {};

// An engine with the network installed and its units configured; events are written into a
// journal as "frame:what" so tests can pin when each one came.
struct AdsFixture : ::testing::Test {
    // Members are initialised in the order they are declared, so the engine must stay above `ads`,
    // which is installed into it and refers to the network there.
    Engine engine{EngineSettings{}};
    AdNetwork& ads = AdNetwork::install(engine, AdNetwork::Settings{});
    std::vector<std::string> journal;

    // Tracing is switched on first, so adLines sees the requests of the test from the start. Test
    // bodies begin at frame 1: a load made there is answered at frame 31.
    AdsFixture() {
        engine.trace().setEnabled(true);
        AdUnitConfig units;
        units.setUnitId(AdKind::Banner, kBannerUnit);
        units.setUnitId(AdKind::Interstitial, kInterstitialUnit);
        units.setUnitId(AdKind::Rewarded, kRewardedUnit);
        ads.setUnits(units);
        engine.advanceFrame(); // frame 1, t = 0
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.advanceFrame();
    }
    // The frame count is read when an event is delivered, not when the handler is attached.
    std::string note(const std::string& what) {
        return std::to_string(engine.clock().frameCount()) + ":" + what;
    }

    // Replaces the ad's handlers with ones that write to the journal. The label is captured by
    // value because the handlers run many frames after this call has returned. Dropping the
    // caller's pointer does not detach them.
    template <class Ad> void listen(const std::shared_ptr<Ad>& ad, const std::string& label) {
        ad->onLoaded = [this, label] { journal.push_back(note(label + " loaded")); };
        ad->onLoadFailed = [this, label](const AdError&) { journal.push_back(note(label + " failed")); };
        // Decided at compile time, so the template can also be used with a banner, for which these
        // handlers are not compiled.
        if constexpr (std::is_base_of_v<FullScreenAd, Ad>) {
            ad->onOpened = [this, label] { journal.push_back(note(label + " opened")); };
            ad->onClosed = [this, label] { journal.push_back(note(label + " closed")); };
        }
        if constexpr (std::is_same_v<RewardedAd, Ad>)
            ad->onRewardEarned = [this, label](const AdReward&) {
                journal.push_back(note(label + " earned"));
            };
    }

    // The `ad` trace lines as "kind what", in order.
    std::vector<std::string> adLines() {
        std::vector<std::string> out;
        for (const auto& line : engine.trace().lines()) {
            if (line.find("\"ev\":\"ad\"") == std::string::npos) continue;
            auto field = [&](const std::string& key) {
                // Skips the key and four more characters: its opening quote, then the closing
                // quote, colon and quote. For "kind" that is 8, which lands on the first character
                // of the value. The value is taken up to the next quote, so it must not contain
                // one.
                const auto at = line.find("\"" + key + "\":\"") + key.size() + 4;
                return line.substr(at, line.find('"', at) - at);
            };
            out.push_back(field("kind") + " " + field("what"));
        }
        return out;
    }

    // Steps the clock by 30 frames and empties the journal, so a test sees just what follows. The
    // trace is not emptied: its request and loaded lines remain. Called first in a test, it
    // returns at frame 31.
    std::shared_ptr<InterstitialAd> loadedInterstitial() {
        auto ad = ads.makeInterstitial(kInterstitialUnit);
        listen(ad, "i");
        ad->load(AdRequest::plain());
        frames(30);
        // A fatal ASSERT needs a function returning void, so a failed load is recorded here and
        // the helper carries on.
        EXPECT_TRUE(ad->isLoaded());
        journal.clear();
        return ad;
    }
    // Each call costs another 30 frames, which the fixed frame numbers in the tests below count
    // on: after one helper call the clock is at 31, after two at 61.
    std::shared_ptr<RewardedAd> loadedRewarded() {
        auto ad = ads.makeRewarded(kRewardedUnit);
        listen(ad, "r");
        ad->load(AdRequest::plain());
        frames(30);
        EXPECT_TRUE(ad->isLoaded());
        journal.clear();
        return ad;
    }
};

using Strings = std::vector<std::string>;

// --- Loading ------------------------------------------------------------------------------

TEST_F(AdsFixture, LoadIsAnsweredHalfASecondLaterByTheConditionsOfThatMoment) {
    struct Case {
        const char* name;
        bool online;
        bool fill;
        const char* unit;
        const char* answer;
        // Compared for failed answers alone. The value in the "loaded" row is a filler.
        AdError::Cause cause;
    };
    const Case cases[] = {
        {"online and filling", true, true, kInterstitialUnit, "loaded", AdError::Cause::NoFill},
        {"no fill", true, false, kInterstitialUnit, "failed", AdError::Cause::NoFill},
        {"offline", false, true, kInterstitialUnit, "failed", AdError::Cause::Offline},
        {"offline and no fill", false, false, kInterstitialUnit, "failed", AdError::Cause::Offline},
        {"another kind's unit", true, true, kBannerUnit, "failed", AdError::Cause::BadUnitId},
        {"no unit", true, true, "", "failed", AdError::Cause::BadUnitId},
    };
    // The rows share one engine and network, so each sets both conditions anew instead of relying
    // on what the row before left behind. With both conditions bad, being offline is the cause
    // reported.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reachability::of(engine).setOnline(c.online);
        ads.setFill(c.fill);
        journal.clear();
        auto ad = ads.makeInterstitial(c.unit);
        listen(ad, "i");
        AdError::Cause cause{};
        // Takes the place of the failure handler that listen attached, to keep the cause as well
        // as the journal entry.
        ad->onLoadFailed = [&](const AdError& e) {
            cause = e.cause;
            journal.push_back(note("i failed"));
        };
        const auto asked = engine.clock().frameCount();
        ad->load(AdRequest::plain());
        EXPECT_EQ(ad->state(), NetworkAd::State::Loading);
        // 29 frames are 0.483 s, just short of the half second, so the ad must still be loading.
        // The next frame completes it.
        frames(29);
        EXPECT_EQ(journal, Strings{}) << "answered before 0.5 s";
        EXPECT_EQ(ad->state(), NetworkAd::State::Loading);
        frames(1);
        EXPECT_EQ(journal, Strings{std::to_string(asked + 30) + ":i " + c.answer});
        EXPECT_EQ(ad->isLoaded(), std::string(c.answer) == "loaded");
        if (std::string(c.answer) == "failed") {
            EXPECT_EQ(cause, c.cause);
        }
    }
}

// Asked for while online at frame 1 and cut off at frame 11. The answer is due at frame 31, and
// the conditions of that frame decide, so the load fails.
TEST_F(AdsFixture, ConditionsCountWhenTheNetworkAnswersNotWhenAsked) {
    auto ad = ads.makeRewarded(kRewardedUnit);
    listen(ad, "r");
    ad->load(AdRequest::plain());
    frames(10);
    Reachability::of(engine).setOnline(false);
    frames(20);
    EXPECT_EQ(ad->state(), NetworkAd::State::Failed);
}

TEST_F(AdsFixture, OfflineLoadsFailBackToBackUntilTheDeviceIsOnlineAgain) {
    Reachability::of(engine).setOnline(false);
    auto ad = ads.makeInterstitial(kInterstitialUnit);
    int failures = 0;
    // The game's retry: a failed load asks again at once, without limit.
    ad->onLoadFailed = [&](const AdError&) {
        ++failures;
        // Asking again from inside the handler works because the ad already counts as failed when
        // the handler runs. A load made while still loading would be ignored.
        ad->load(AdRequest::plain());
    };
    ad->load(AdRequest::plain());
    // The failures come at frames 31, 61, 91 and 121, and each one starts the next request. The
    // fifth is under way when the device comes online and succeeds at frame 151, which is why the
    // count stays at 4.
    frames(30 * 4);
    EXPECT_EQ(failures, 4);
    EXPECT_FALSE(ad->isLoaded());
    Reachability::of(engine).setOnline(true);
    frames(30);
    EXPECT_EQ(failures, 4);
    EXPECT_TRUE(ad->isLoaded());
    ad->onLoadFailed = nullptr; // the handler holds the ad
}

// Both conditions are turned off once the ad is loaded. They matter for answering a load, not for
// keeping or showing what has already arrived.
TEST_F(AdsFixture, LoadedAdStaysLoadedAndShowsAfterTheDeviceGoesOffline) {
    auto ad = loadedInterstitial();
    Reachability::of(engine).setOnline(false);
    ads.setFill(false);
    frames(120);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    EXPECT_EQ(ads.shownAd(), ad.get());
}

TEST_F(AdsFixture, LoadOnlyAsksForANewAdOrAfterAFailure) {
    auto ad = ads.makeInterstitial(kInterstitialUnit);
    listen(ad, "i");
    ad->load(AdRequest::plain());
    ad->load(AdRequest::plain()); // while loading: nothing more
    frames(30);
    ad->load(AdRequest::plain()); // loaded: nothing
    // Long enough for a wrongly accepted third load to be answered at frame 61. It would then show
    // up in the journal and the trace.
    frames(30);
    EXPECT_EQ(adLines(), (Strings{"interstitial request", "interstitial loaded"}));
    EXPECT_EQ(journal, Strings{"31:i loaded"});
}

// --- When handlers run --------------------------------------------------------------------

// Calls load or show from inside a frame's step, as the game's scripts do, and records
// whether a handler ran before that call returned.
class Caller : public Script {
  public:
    // Runs once, at the next frame step, and is then cleared. A test sets it again for each call
    // it wants made.
    std::function<void()> action;
    std::vector<std::string>* journal = nullptr;

  protected:
    void onFrame() override {
        if (!action) return;
        // Taken out before it runs, so it can't run again in a later frame. The explicit reset is
        // needed because a moved-from std::function is not guaranteed to be empty.
        auto run = std::move(action);
        action = nullptr;
        // The two entries enclose the call. A handler run from inside it would leave its own entry
        // between them.
        journal->push_back("call");
        run();
        journal->push_back("returned");
    }
};

// Uses an engine of its own because the answer delay is part of the settings given at
// installation, and the fixture's network is already installed with the default.
TEST_F(AdsFixture, HandlersNeverRunInsideTheCallThatCausedThem) {
    AdNetwork::Settings quick;
    quick.answerDelay = 0; // even with no delay the answer waits for a later frame
    Engine e2{EngineSettings{}};
    AdNetwork& net = AdNetwork::install(e2, quick);
    AdUnitConfig units;
    units.setUnitId(AdKind::Rewarded, kRewardedUnit);
    net.setUnits(units);
    auto* caller = e2.createObject("Caller")->add<Caller>();
    caller->journal = &journal;
    // Frame 1 passes with no action set, so the caller adds nothing to the journal yet.
    e2.advanceFrame();

    auto ad = net.makeRewarded(kRewardedUnit);
    ad->onLoaded = [&] { journal.push_back("loaded@" + std::to_string(e2.clock().frameCount())); };
    ad->onOpened = [&] { journal.push_back("opened@" + std::to_string(e2.clock().frameCount())); };
    caller->action = [&] { ad->load(AdRequest::plain()); };
    e2.advanceFrame(); // frame 2: the call
    EXPECT_EQ(journal, (Strings{"call", "returned"}));
    e2.advanceFrame(); // frame 3: the answer, before the scripts' steps
    EXPECT_EQ(journal, (Strings{"call", "returned", "loaded@3"}));

    journal.clear();
    caller->action = [&] { ad->show(); };
    e2.advanceFrame(); // frame 4: shown, the game pauses at the end of this frame
    EXPECT_TRUE(e2.paused());
    EXPECT_EQ(journal, (Strings{"call", "returned"}));
    e2.advanceFrame(); // frame 5: the first paused frame tells the game it opened
    EXPECT_EQ(journal, (Strings{"call", "returned", "opened@5"}));
}

// --- Full-screen ads ----------------------------------------------------------------------

TEST_F(AdsFixture, InterstitialPausesTheGameAndClosesAfterOneSecondOfFrames) {
    auto ad = loadedInterstitial();
    // Read before showing, so the checks below can tell that the game clock stood still under the
    // ad and later went on from the same value.
    const double gameTime = engine.clock().frameTime();
    const auto shownAt = engine.clock().frameCount();
    ad->show();
    EXPECT_TRUE(engine.paused());
    EXPECT_FALSE(ad->isLoaded()) << "a shown ad is used up";
    // One frame short of the second. Opening is reported in the first frame after show and closing
    // in the sixtieth.
    frames(59);
    EXPECT_EQ(ads.shownAd(), ad.get());
    EXPECT_TRUE(engine.paused());
    EXPECT_EQ(engine.clock().frameTime(), gameTime) << "no game time passes under the ad";
    frames(1);
    EXPECT_EQ(ads.shownAd(), nullptr);
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(ad->state(), NetworkAd::State::Done);
    EXPECT_EQ(journal, (Strings{std::to_string(shownAt + 1) + ":i opened",
                                std::to_string(shownAt + 60) + ":i closed"}));
    // The first frame after the pause moves game time by a single step, so the second spent under
    // the ad is not made up afterwards.
    frames(1);
    EXPECT_DOUBLE_EQ(engine.clock().frameTime(), gameTime + 1.0 / 60);
}

// A watched video runs for 300 frames, or 5 s, and earns the reward before it closes. A skipped
// one closes after 60 frames with no reward, and neither the handlers nor the trace mention one.
TEST_F(AdsFixture, RewardedVideoEndsByHowThePlayerWatchesIt) {
    struct Case {
        const char* name;
        bool watched;
        int closesAfter;
        Strings events;
        Strings trace;
    };
    const Case cases[] = {
        {"watched",
         true,
         300,
         {"r opened", "r earned", "r closed"},
         {"rewarded shown", "rewarded earned", "rewarded closed"}},
        {"skipped", false, 60, {"r opened", "r closed"}, {"rewarded shown", "rewarded closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ad = loadedRewarded();
        ads.setVideoWatched(c.watched);
        // Counted after loading, so the comparison at the end covers the lines written from show
        // onwards and leaves out the request, the answer and the earlier case.
        const auto traced = adLines().size();
        ad->show();
        frames(c.closesAfter - 1);
        EXPECT_EQ(ads.shownAd(), ad.get());
        // After 299 of 300 frames one step is left. The tolerance absorbs the rounding of many
        // small subtractions or sums.
        EXPECT_NEAR(ads.shownSecondsLeft(), 1.0 / 60, 1e-4);
        frames(1);
        EXPECT_EQ(ads.shownAd(), nullptr);
        EXPECT_FALSE(engine.paused());
        Strings events;
        // The frame number before the colon is cut off, since the second case runs later on the
        // same clock and its numbers differ.
        for (auto& j : journal)
            events.push_back(j.substr(j.find(':') + 1));
        EXPECT_EQ(events, c.events);
        const auto lines = adLines();
        EXPECT_EQ(Strings(lines.begin() + static_cast<long>(traced), lines.end()), c.trace);
    }
}

// Changing the setting after show must not touch the video on screen. If it did, the video would
// end as skipped at 60 frames. Loaded and shown at frame 31, it earns its reward 300 frames later,
// at 331.
TEST_F(AdsFixture, VideoEndingIsTakenWhenTheVideoIsShown) {
    auto ad = loadedRewarded();
    ads.setVideoWatched(true);
    ad->show();
    ads.setVideoWatched(false); // for the next video
    frames(60);
    EXPECT_EQ(ads.shownAd(), ad.get());
    frames(240);
    EXPECT_EQ(ads.shownAd(), nullptr);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "331:r earned"), journal.end());
}

// Shown at frame 31 and closed by hand at 151, so the closed handler runs at 152. The pause ends
// at once, but the handler still waits for the next frame.
TEST_F(AdsFixture, CloseButtonClosesAtOnceAndEarnsNothing) {
    auto ad = loadedRewarded();
    ad->show();
    frames(120);
    ASSERT_TRUE(ads.closeShownAd());
    EXPECT_EQ(ads.shownAd(), nullptr);
    EXPECT_FALSE(engine.paused());
    // Runs well past the 300 frames of a full video, so a reward still pending from the original
    // length would turn up here.
    frames(400);
    EXPECT_EQ(journal, (Strings{"32:r opened", "152:r closed"}));
    const auto lines = adLines();
    EXPECT_EQ(Strings(lines.end() - 2, lines.end()), (Strings{"rewarded shown", "rewarded closed"}));
    EXPECT_FALSE(ads.closeShownAd()) << "nothing left to close";
}

// Showing a second ad while one is on screen is refused without using it up. Once the interstitial
// has had its 60 frames, the same object can be shown with no new load.
TEST_F(AdsFixture, OneFullScreenAdAtATime) {
    auto first = loadedInterstitial();
    auto second = loadedRewarded();
    first->show();
    second->show();
    EXPECT_EQ(ads.shownAd(), first.get());
    EXPECT_TRUE(second->isLoaded()) << "refused, still ready for later";
    frames(60);
    second->show();
    EXPECT_EQ(ads.shownAd(), second.get());
}

// Tries show in two states: before anything was requested, and while the answer is pending.
// Neither may pause the game or be remembered for later.
TEST_F(AdsFixture, NotLoadedAdDoesNotShow) {
    auto ad = ads.makeInterstitial(kInterstitialUnit);
    ad->show();
    ad->load(AdRequest::plain());
    ad->show();
    EXPECT_EQ(ads.shownAd(), nullptr);
    EXPECT_FALSE(engine.paused());
}

// The game replaces its ad by a new one as soon as one opens; the old one is only dropped.
TEST_F(AdsFixture, DroppedAdStillFinishesAndReports) {
    auto loading = ads.makeInterstitial(kInterstitialUnit);
    listen(loading, "dropped while loading");
    loading->load(AdRequest::plain());
    // The test gives up its pointer while the request is pending. The answer still reaches the
    // handlers, so the network has to keep the ad alive until then.
    loading.reset();
    frames(30);
    EXPECT_EQ(journal, Strings{"31:dropped while loading loaded"});

    journal.clear();
    auto video = loadedRewarded();
    // A weak pointer observes the ad without keeping it alive, so it shows whether the network
    // itself holds on to it.
    std::weak_ptr<RewardedAd> watch = video;
    video->show();
    video.reset();
    EXPECT_FALSE(watch.expired()) << "held by the network while shown";
    // The helper left the clock at frame 61. Opening follows at 62, and 300 frames after show, at
    // 361, the reward and the closing arrive in that order.
    frames(300);
    EXPECT_EQ(journal, (Strings{"62:r opened", "361:r earned", "361:r closed"}));
    frames(1);
    EXPECT_TRUE(watch.expired()) << "let go once its events are delivered";
}

// Destroying the script silences the handlers but does not cancel the load: the ad still becomes
// loaded and the trace still has its answer. The journal alone stays empty.
TEST_F(AdsFixture, AdTiedToADestroyedScriptStaysSilent) {
    GameObject* obj = engine.createObject("Holder");
    auto* owner = obj->add<Owner>();
    auto ad = ads.makeInterstitial(kInterstitialUnit);
    listen(ad, "i");
    ad->tieTo(*owner);
    ad->load(AdRequest::plain());
    engine.destroy(obj);
    frames(30);
    EXPECT_EQ(journal, Strings{});
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(adLines(), (Strings{"interstitial request", "interstitial loaded"}));
}

// --- Banners ------------------------------------------------------------------------------

TEST_F(AdsFixture, BannerAppearsWhenLoadedAndLeavesWhenDestroyedOrDropped) {
    const BannerSize size = ads.fullWidthBannerSize();
    EXPECT_EQ(size.width, 1920);
    EXPECT_GT(size.height, 0);
    auto banner = ads.makeBanner(kBannerUnit, size, BannerPlace::Bottom);
    listen(banner, "b");
    banner->load(AdRequest::plain());
    // Asking is not enough to occupy the place. The banner appears with the answer, without a
    // separate call to show it.
    EXPECT_EQ(ads.bannerAt(BannerPlace::Bottom), nullptr);
    frames(30);
    EXPECT_EQ(ads.bannerAt(BannerPlace::Bottom), banner.get());
    EXPECT_EQ(ads.bannerAt(BannerPlace::Top), nullptr);
    banner->destroy();
    EXPECT_EQ(ads.bannerAt(BannerPlace::Bottom), nullptr);
    // A load after destroy is ignored altogether: the trace compared at the end has one "banner
    // request" for this banner, not two.
    banner->load(AdRequest::plain());
    frames(30);
    EXPECT_EQ(ads.bannerAt(BannerPlace::Bottom), nullptr) << "a destroyed banner stays gone";

    auto second = ads.makeBanner(kBannerUnit, size, BannerPlace::Bottom);
    second->load(AdRequest::plain());
    frames(30);
    EXPECT_EQ(ads.bannerAt(BannerPlace::Bottom), second.get());
    // Dropping the last pointer has the same effect as destroy, except that the test gives the
    // network one frame before it expects the place to be empty.
    second.reset();
    frames(1);
    EXPECT_EQ(ads.bannerAt(BannerPlace::Bottom), nullptr);
    EXPECT_EQ(adLines(), (Strings{"banner request", "banner loaded", "banner shown", "banner closed",
                                  "banner request", "banner loaded", "banner shown", "banner closed"}));
    // No handlers were attached to the second banner, so the journal has just the first one's
    // answer.
    EXPECT_EQ(journal, Strings{"31:b loaded"});
}

// The request is still pending when the banner is destroyed. Unlike a dropped full-screen ad, it
// neither appears nor reports its answer.
TEST_F(AdsFixture, BannerDestroyedWhileLoadingNeverAppears) {
    auto banner = ads.makeBanner(kBannerUnit, ads.fullWidthBannerSize(), BannerPlace::Bottom);
    listen(banner, "b");
    banner->load(AdRequest::plain());
    banner->destroy();
    frames(30);
    EXPECT_EQ(ads.bannerAt(BannerPlace::Bottom), nullptr);
    EXPECT_EQ(journal, Strings{});
}

// The first two rows are the same screen turned round: 1920 by 1080 gives a strip 108 high, 1080
// by 1920 one of 120.
TEST(BannerSizeTest, AnchoredStripFollowsTheOrientation) {
    EXPECT_FLOAT_EQ(BannerSize::anchoredAdaptive(1920, 1920, 1080).height, 108);
    EXPECT_FLOAT_EQ(BannerSize::anchoredAdaptive(1080, 1080, 1920).height, 120);
    EXPECT_FLOAT_EQ(BannerSize::anchoredAdaptive(320, 320, 240).height, 50);
}

// --- The whole trace of a session ---------------------------------------------------------

TEST_F(AdsFixture, TraceFollowsEveryCallAndAnswerInOrder) {
    auto banner = ads.makeBanner(kBannerUnit, ads.fullWidthBannerSize(), BannerPlace::Bottom);
    auto inter = ads.makeInterstitial(kInterstitialUnit);
    auto video = ads.makeRewarded(kRewardedUnit);
    banner->load(AdRequest::plain());
    inter->load(AdRequest::plain());
    frames(30);
    // Set after the first two ads have loaded, so it affects the rewarded request alone. The
    // interstitial shown below is already in hand.
    ads.setFill(false);
    video->load(AdRequest::plain());
    frames(30);
    ads.setFill(true);
    inter->show();
    frames(60);
    // The earlier request ended in failure, so the same ad may ask again, and this time it is
    // filled. That is why the trace has two rewarded requests.
    video->load(AdRequest::plain());
    frames(30);
    video->show();
    frames(300);
    // Compares the complete list, so an extra, missing or swapped line fails. Answers due in the
    // same frame come in the order the loads were made, with the banner's "shown" directly after
    // its "loaded".
    EXPECT_EQ(adLines(),
              (Strings{"banner request", "interstitial request", "banner loaded", "banner shown",
                       "interstitial loaded", "rewarded request", "rewarded failed", "interstitial shown",
                       "interstitial closed", "rewarded request", "rewarded loaded", "rewarded shown",
                       "rewarded earned", "rewarded closed"}));
}

} // namespace
