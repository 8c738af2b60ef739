// The sound manager: settings, overlapping one-shots, the one loop, the music volume rule.
#include "game/sound/SoundManager.h"

#include "game/GameScripts.h"
#include "platform/PreferenceStore.h"
#include "platform/audio/AudioClasses.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

using namespace woolly;

namespace {

// Runs a sound manager on a real engine and audio system, so tests check both its sources and the
// sound, music, loopstop and warn lines in the trace. Settings and clips must be in place before
// the first frame, which starts the manager and its music.
struct SoundFixture {
    Engine engine;
    SoundManager* sound = nullptr;
    explicit SoundFixture(int soundPref = 1, int musicPref = 1) {
        registerAudioClasses(engine.registry());
        registerGameScripts(engine.registry());
        AudioSystem::install(engine, WOOLLY_ASSET_DIR);
        engine.trace().setEnabled(true);
        engine.prefs().writeInt("SoundPref", soundPref);
        engine.prefs().writeInt("MusicPref", musicPref);
        // The object is kept out of the engine until its clips are filled in, and adopt then
        // brings it in complete.
        auto obj = engine.makeDetached("SoundManager");
        auto sm = std::make_shared<SoundManager>();
        sm->buttonClip = {"tap"};
        sm->errorClip = {"error"};
        sm->ClearClip = {"level_clear"};
        sm->SubWins = {{"cheer_1"}, {"cheer_2"}};
        sm->thinkClips = {{"think_1"}};
        sm->BGLoops = {{"0.35"}};
        obj->addComponent(sm);
        engine.adopt(obj);
        sound = sm.get();
        engine.advanceFrame();
    }
    std::vector<std::string> lines(const char* ev) {
        std::vector<std::string> out;
        const std::string key = std::string("\"ev\":\"") + ev + "\"";
        for (auto& l : engine.trace().lines())
            if (l.find(key) != std::string::npos) out.push_back(l);
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.advanceFrame();
    }
};

} // namespace

TEST(SoundManager, SoundOffStartsNothingButTheMusicStillPlays) {
    SoundFixture fx(0, 1);
    fx.sound->onButtinTap();
    fx.sound->PlayClip({"error"}, 0.4f);
    fx.sound->PlayLoopClip({"fire_loop"}, 0.4f);
    fx.sound->onClear();
    // Long enough to pass the 1.5 s after which a clear would cheer, so the delayed sound is
    // covered as well.
    fx.frames(120);
    EXPECT_TRUE(fx.lines("sound").empty());
    EXPECT_EQ(fx.lines("music").size(), 1u);
    EXPECT_EQ(fx.sound->object().childCount(), 1u); // only "BgMusic"
}

TEST(SoundManager, OneShotsOverlapOnTemporaryObjectsThatGoWithTheirClip) {
    SoundFixture fx;
    fx.sound->PlayClip({"tap"}, 0.5f);
    fx.sound->PlayClip({"error"}, 0.4f);
    fx.sound->PlayClip({"coin_pop"}, 0.3f);
    ASSERT_EQ(fx.lines("sound").size(), 3u);
    EXPECT_NE(fx.lines("sound")[1].find(R"("clip":"error","volume":0.4,"loop":false)"), std::string::npos);
    // Three clips started but only two of them needed a holder of their own.
    EXPECT_EQ(fx.sound->object().childCount(), 3u); // music + two one-shot holders
    fx.frames(300);
    EXPECT_EQ(fx.sound->object().childCount(), 1u);
}

TEST(SoundManager, OnlyTheLoopReferredToIsStoppedAndAStopWithoutLoopDoesNothing) {
    SoundFixture fx;
    fx.sound->PlayLoopClip({"fire_loop"}, 0.4f);
    // The manager now refers to the water loop, and the fire loop is no longer what stopLoop acts
    // on. The second stop finds no loop and writes no line.
    fx.sound->PlayLoopClip({"water_loop"}, 0.4f);
    fx.sound->stopLoop();
    fx.sound->stopLoop();
    fx.frames(2);
    const auto stops = fx.lines("loopstop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NE(stops[0].find("water_loop"), std::string::npos);
}

TEST(SoundManager, MusicOffIsVolumeZeroAndOnRestoresTheNamedVolumeWithoutRestarting) {
    SoundFixture fx;
    AudioSource* music = fx.sound->musicSource.get();
    ASSERT_NE(music, nullptr);
    fx.frames(1);
    EXPECT_FLOAT_EQ(music->volume, 0.35f);
    fx.engine.prefs().writeInt("MusicPref", 0);
    // The setting is picked up by the running manager within one frame, with no call from the
    // test.
    fx.frames(1);
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    EXPECT_TRUE(music->isPlaying());
    fx.engine.prefs().writeInt("MusicPref", 1);
    fx.frames(1);
    EXPECT_FLOAT_EQ(music->volume, 0.35f);
    EXPECT_EQ(fx.lines("music").size(), 1u);
}

TEST(SoundManager, ClearCheersOneAndAHalfSecondsLater) {
    SoundFixture fx;
    fx.sound->onClear();
    // At 60 frames a second the 1.5 s delay is 90 frames: after 89 there is just the clear sound,
    // and two more pass the mark.
    fx.frames(89);
    EXPECT_EQ(fx.lines("sound").size(), 1u);
    fx.frames(2);
    ASSERT_EQ(fx.lines("sound").size(), 2u);
    // Either entry of SubWins may be chosen, so only the shared beginning of the names is checked.
    EXPECT_NE(fx.lines("sound")[1].find("cheer_"), std::string::npos);
}

TEST(SoundManager, EmptyListsAndUnnamedMusicWarnInsteadOfFailing) {
    SoundFixture fx;
    fx.sound->OnLittleSheeps(); // empty list
    fx.sound->BGLoops = {{"tap"}};
    fx.sound->ChangeBgLoop();
    fx.frames(2);
    // "tap" is not a number, so the volume falls back to 0.3 and the second warning is written.
    EXPECT_FLOAT_EQ(fx.sound->musicSource->volume, 0.3f);
    const auto warns = fx.lines("warn");
    ASSERT_EQ(warns.size(), 2u);
    EXPECT_NE(warns[0].find("LittleSheeps is empty"), std::string::npos);
    EXPECT_NE(warns[1].find("does not name its volume"), std::string::npos);
}

TEST(SoundManager, MusicVolumeIsReadFromTheClipName) {
    struct Case {
        const char* name;
        float volume;
        bool number;
    };
    // The whole name must be a number, so "0.4x" gets the fallback and not 0.4. "0.3" has the same
    // volume as the fallback, and only the flag tells the two apart.
    for (Case c : {Case{"0.35", 0.35f, true}, Case{"0.3", 0.3f, true}, Case{"1", 1.0f, true},
                   Case{"loud", 0.3f, false}, Case{"0.4x", 0.3f, false}, Case{"", 0.3f, false}}) {
        // Starts as the opposite of the expected answer, so the check fails if the function leaves
        // the flag unwritten.
        bool isNumber = !c.number;
        EXPECT_FLOAT_EQ(SoundManager::musicVolumeOf(c.name, &isNumber), c.volume) << c.name;
        EXPECT_EQ(isNumber, c.number) << c.name;
    }
}
