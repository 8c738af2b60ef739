// Delayed calls by name and waiting routines: the timing rules level scripts rely on.
#include "platform/core/ScheduledOps.h"
#include "platform/core/ScheduledScript.h"
#include "tests/unit/EngineTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace woolly;
using namespace woolly::test;
using Journal = std::vector<std::string>;

namespace {
// Checks when named delayed calls and routines run, by stepping the engine frame by frame and
// reading what a recorder on object "S" wrote to the journal. The constructor runs one frame and
// empties the journal, so a test begins with only its own entries ahead. Tests then schedule
// something, advance frames, and compare either the journal or the game time. The journal is
// shared through a static accessor, so leftovers must be taken before waiting for the next entry.
struct Timeline : EngineFixture {
    Recorder* rec = nullptr;
    Timeline() {
        rec = recorder(engine.createObject("S"));
        frames(1);
        takeJournal();
    }
    // Frames until the journal has an entry; returns the game time then (or -1).
    double timeOfNext(int maxFrames = 600) {
        // A frame is advanced before the first look, and the journal is not emptied here. A caller
        // that leaves entries in it gets the time of the very next frame back.
        for (int i = 0; i < maxFrames; ++i) {
            engine.advanceFrame();
            if (!Recorder::journal().empty()) return engine.clock().frameTime();
        }
        return -1;
    }
};
} // namespace

TEST(DelayedCalls, RunAtTheFirstFrameAtOrAfterTheirDelay) {
    struct Case {
        double delay;
        double expected;
    };
    // At 60 frames a second 0.5 s is exactly 30 frames and 1.2 s is 72, so rounding must not push
    // the call one frame late. 0.01 s is shorter than a frame and lands on the first one.
    for (Case c : {Case{0.5, 0.5}, Case{1.0, 1.0}, Case{0.01, 1.0 / 60}, Case{1.2, 1.2}}) {
        Timeline tl;
        const double start = tl.engine.clock().frameTime();
        tl.rec->callLater("Ping", c.delay);
        EXPECT_NEAR(tl.timeOfNext() - start, c.expected, 1e-6) << "delay " << c.delay;
    }
}

TEST(DelayedCalls, ZeroDelayRunsAtTheNextProcessingNeverInsideTheCaller) {
    Timeline tl;
    tl.rec->callLater("Ping", 0);
    EXPECT_TRUE(tl.takeJournal().empty());
    tl.engine.advanceFrame();
    EXPECT_EQ(tl.takeJournal(), (Journal{"S:Ping"}));
}

TEST(DelayedCalls, CallScheduledDuringTheSweepWaitsForTheNextSweep) {
    // A call whose operation schedules another with delay 0 does not run it in the same frame.
    struct Chainer : Script {
        int runs = 0;
        void Chain() {
            ++runs;
            callLater("Chain", 0);
        }
    };
    EngineFixture fx;
    fx.engine.registry().add<Chainer>("Chainer").op("Chain", &Chainer::Chain);
    auto* c = fx.engine.createObject("C")->add<Chainer>();
    c->callLater("Chain", 0);
    fx.frames(3);
    // One run per frame: the first sweep runs the seeded call, which queues the second sweep's
    // call, and so on. Running new calls within the same sweep would never finish.
    EXPECT_EQ(c->runs, 3);
}

TEST(DelayedCalls, PendingCallStillRunsAfterItsObjectIsDeactivated) {
    Timeline tl;
    tl.rec->callLater("Ping", 0.2);
    tl.rec->object().setActive(false);
    // Drops anything the deactivation itself recorded, so the wait below can only end on the
    // delayed call.
    tl.takeJournal();
    EXPECT_GT(tl.timeOfNext(), 0);
    EXPECT_EQ(tl.takeJournal(), (Journal{"S:Ping"}));
}

TEST(DelayedCalls, DestroyingTheOwnerDropsItsCalls) {
    Timeline tl;
    tl.rec->callLater("Ping", 0.2);
    tl.engine.destroy(&tl.rec->object());
    tl.frames(1);
    tl.takeJournal();
    // 30 frames are 0.5 s, well past the 0.2 s at which the call was due.
    tl.frames(30);
    EXPECT_TRUE(tl.takeJournal().empty());
}

TEST(DelayedCalls, CancelByNameDropsEveryPendingCallOfThatNameOnly) {
    Timeline tl;
    tl.rec->callLater("Ping", 0.1);
    tl.rec->callLater("Ping", 0.2);
    tl.rec->callLater("Pong", 0.3);
    tl.rec->cancelCall("Ping");
    EXPECT_FALSE(tl.rec->isCallPending("Ping"));
    EXPECT_TRUE(tl.rec->isCallPending("Pong"));
    tl.frames(30);
    EXPECT_EQ(tl.takeJournal(), (Journal{"S:Pong"}));
}

TEST(DelayedCalls, RepeatingCallRunsAtFirstDelayThenEveryIntervalUntilCancelled) {
    Timeline tl;
    const double start = tl.engine.clock().frameTime();
    tl.rec->callRepeating("Ping", 0.5, 0.25);
    std::vector<double> times;
    // The journal is emptied after each hit; otherwise the next wait would end one frame later
    // instead of at the next repeat.
    for (int i = 0; i < 4; ++i)
        times.push_back(tl.timeOfNext() - start), tl.takeJournal();
    EXPECT_NEAR(times[0], 0.5, 1e-6);
    EXPECT_NEAR(times[1], 0.75, 1e-6);
    EXPECT_NEAR(times[2], 1.0, 1e-6);
    EXPECT_NEAR(times[3], 1.25, 1e-6);
    tl.rec->cancelCall("Ping");
    tl.frames(60);
    EXPECT_TRUE(tl.takeJournal().empty());
}

TEST(DelayedCalls, CallsDueInTheSameFrameRunInTheOrderTheyWereScheduled) {
    Timeline tl;
    // 0.30 s is frame 18 exactly and 0.29 s is 17.4 frames, rounded up to 18. Sorting by due time
    // would put Ping first.
    tl.rec->callLater("Pong", 0.30);
    tl.rec->callLater("Ping", 0.29); // due earlier, scheduled later: both fall in one frame
    tl.frames(19);
    EXPECT_EQ(tl.takeJournal(), (Journal{"S:Pong", "S:Ping"}));
}

TEST(DelayedCalls, UnknownOperationWritesAWarnLineAndRunsNothing) {
    Timeline tl;
    tl.rec->callLater("NoSuchThing", 0);
    tl.frames(1);
    ASSERT_EQ(tl.warnings().size(), 1u);
    EXPECT_NE(tl.warnings()[0].find("NoSuchThing"), std::string::npos);
}

TEST(Routines, StepsRunAfterTheirWaitsAndEachStartIsIndependent) {
    Timeline tl;
    std::vector<double> hits;
    for (int i = 0; i < 3; ++i) {
        // The function gets the step number and returns the seconds to wait before the next step,
        // or nullopt to end.
        tl.rec->startRoutine("AfterContact", [&hits, &tl](int step) -> std::optional<double> {
            if (step == 0) return 0.3;
            hits.push_back(tl.engine.clock().frameTime());
            return std::nullopt;
        });
        // Six frames are shorter than the 0.3 s wait, so all three routines wait at once under the
        // same name. A start that replaced the earlier one would leave fewer than three hits.
        tl.frames(6); // 0.1 s between starts
    }
    tl.frames(30);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[1] - hits[0], 0.1, 1e-6);
    EXPECT_NEAR(hits[2] - hits[1], 0.1, 1e-6);
}

TEST(Routines, ARoutineWhoseObjectIsDeactivatedOrDestroyedWhileWaitingNeverRunsItsStep) {
    for (bool destroy : {false, true}) {
        Timeline tl;
        int ran = 0;
        tl.rec->startRoutine("Wait", [&ran](int step) -> std::optional<double> {
            if (step == 0) return 0.3;
            ++ran;
            return std::nullopt;
        });
        tl.frames(3);
        if (destroy)
            tl.engine.destroy(&tl.rec->object());
        else
            tl.rec->object().setActive(false);
        tl.frames(3);
        // This comes about 0.1 s after the start, before the step is due at 0.3 s, so a routine
        // that was merely paused would still run and be counted.
        if (!destroy) tl.rec->object().setActive(true); // coming back does not revive it
        tl.frames(60);
        EXPECT_EQ(ran, 0) << (destroy ? "destroyed" : "deactivated");
    }
}

TEST(Routines, StepsKeepTheirRhythmAcrossFrames) {
    // Twenty steps 0.07 s apart end 1.4 s after the start (rounded up to a frame), not twenty
    // rounded-up waits later.
    Timeline tl;
    const double start = tl.engine.clock().frameTime();
    double last = -1;
    tl.rec->startRoutine("Coins", [&](int step) -> std::optional<double> {
        // Steps 0 to 19 each ask for a wait, so step 20 comes after twenty waits of 0.07 s.
        if (step == 20) {
            last = tl.engine.clock().frameTime();
            return std::nullopt;
        }
        return 0.07;
    });
    tl.frames(120);
    // 0.07 s is 4.2 frames. Rounding each wait up to 5 would end at 100 frames, about 1.67 s, far
    // outside this one-frame tolerance.
    EXPECT_NEAR(last - start, 1.4, 1.0 / 60 + 1e-6);
}

namespace {
// A script whose part (on the same object) files its calls with it, as the level flow's parts
// file theirs with the GameManager.
struct CallKeeper : Script {};
struct KeptPart : Script {
    std::vector<std::string> ran;
    void Ping() { ran.push_back("Ping"); }
    void Pong() { ran.push_back("Pong"); }

  protected:
    Script* callKeeper() const override { return object().get<CallKeeper>(); }
};
struct KeptCalls : EngineFixture {
    CallKeeper* keeper = nullptr;
    KeptPart* part = nullptr;
    KeptCalls() {
        engine.registry().add<CallKeeper>("CallKeeper");
        engine.registry().add<KeptPart>("KeptPart").op("Ping", &KeptPart::Ping).op("Pong", &KeptPart::Pong);
        engine.trace().setTraceCalls(true);
        GameObject* obj = engine.createObject("Keeper");
        keeper = obj->add<CallKeeper>();
        part = obj->add<KeptPart>();
        frames(1);
    }
    std::vector<std::string> callLines() {
        std::vector<std::string> out;
        for (auto& l : engine.trace().lines())
            if (l.find("\"ev\":\"call\"") != std::string::npos) out.push_back(l.substr(l.find("\"object\"")));
        return out;
    }
};
} // namespace

TEST(KeptCalls, APartsCallsRunOnThePartAndAreTracedAndCancelledAsTheKeepers) {
    {
        // Run by the part, traced under the keeper's name; so is a routine the part starts.
        KeptCalls kc;
        kc.part->callLater("Ping", 0.1);
        kc.part->startRoutine("Pong", [](int step) -> std::optional<double> {
            if (step == 0) return 0.05;
            return std::nullopt;
        });
        kc.frames(10);
        EXPECT_EQ(kc.part->ran, (std::vector<std::string>{"Ping"}));
        EXPECT_TRUE(kc.warnings().empty());
        const std::string asKeeper = R"("object":"Keeper","script":"CallKeeper","op":)";
        EXPECT_EQ(kc.callLines(), (std::vector<std::string>{asKeeper + "\"Pong\"}", asKeeper + "\"Pong\"}",
                                                            asKeeper + "\"Ping\"}"}));
    }
    {
        // The keeper's cancelAllCalls (and any part's) cancels the part's pending calls; a
        // pending call is asked for through the part or the keeper alike.
        KeptCalls kc;
        kc.part->callLater("Ping", 0.1);
        kc.part->callRepeating("Pong", 0.1, 0.1);
        EXPECT_TRUE(kc.keeper->isCallPending("Ping"));
        EXPECT_TRUE(kc.part->isCallPending("Pong"));
        kc.keeper->cancelAllCalls();
        kc.frames(20);
        EXPECT_TRUE(kc.part->ran.empty());
        kc.part->callLater("Ping", 0.1);
        kc.part->cancelCall("Ping");
        EXPECT_FALSE(kc.keeper->isCallPending("Ping"));
        kc.frames(20);
        EXPECT_TRUE(kc.part->ran.empty());
    }
}

namespace scheduler_test {
// Not a level script: it names its delayed calls by member function, one of them unregistered.
struct ByMember : ScheduledScript {
    void Registered() {}
    void Forgotten() {}

  protected:
    void onFirstFrame() override {
        later<&ByMember::Registered>(1);
        later<&ByMember::Forgotten>(1);
    }
};
} // namespace scheduler_test

TEST(ScheduledOps, AnyScriptThatSchedulesByMemberHasItsUnregisteredOperationsFound) {
    ComponentRegistry registry;
    registry.add<scheduler_test::ByMember>("TestByMember")
        .op("Registered", &scheduler_test::ByMember::Registered);
    EXPECT_EQ(
        ScheduledOps::check(registry),
        std::vector<std::string>{"scripts: TestByMember: schedules &scheduler_test::ByMember::Forgotten, "
                                 "which is not one of its registered operations"});
}

TEST(StoppedTime, FramesRunButNoGameTimePassesAndCallsKeepTheirTimes) {
    // The pause panel stops game time: every-frame steps still run (the UI takes taps), but no
    // fixed step or delayed call does, and a call due half a second on still falls due half a
    // second of game time after it was scheduled, however long the stop.
    Timeline tl;
    tl.rec->recordFrames = true;
    tl.rec->callLater("Ping", 0.5);
    tl.frames(6); // 0.1 s
    tl.takeJournal();
    const double stoppedAt = tl.engine.clock().frameTime();
    tl.engine.setTimeStopped(true);
    tl.frames(120);
    const Journal during = tl.takeJournal();
    EXPECT_EQ(during.size(), 120u);
    EXPECT_TRUE(
        std::all_of(during.begin(), during.end(), [](const std::string& e) { return e == "S:frame"; }));
    EXPECT_EQ(tl.engine.clock().frameTime(), stoppedAt);
    EXPECT_EQ(tl.engine.clock().frameDelta(), 0.0f);
    EXPECT_NEAR(tl.engine.stoppedTime(), 2.0, 1e-9);
    tl.engine.setTimeStopped(false);
    tl.rec->recordFrames = false;
    EXPECT_NEAR(tl.timeOfNext() - stoppedAt, 0.4, 1e-6);
}
