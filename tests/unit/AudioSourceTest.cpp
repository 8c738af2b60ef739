// Audio sources in game time: overlapping one-shots, loops, music volume and their trace lines.
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClasses.h"
#include "platform/audio/AudioSilentBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace woolly {
namespace {

using nlohmann::json;

// The tone starts and ends at the same frequency; what the tests depend on is the name, the length
// and the loop flag.
ClipRecipe toneClip(const std::string& name, float length, bool loop = false) {
    ClipRecipe r;
    r.name = name;
    r.length = length;
    r.loop = loop;
    ClipLayer tone;
    tone.frequency = tone.frequencyEnd = 440;
    r.layers.push_back(tone);
    return r;
}

// An engine at 60 frames a second with three one-shot clips, a loop and a music track, heard
// through the silent backend.
struct AudioFixture : ::testing::Test {
    Engine engine{EngineSettings{}};
    AudioSilentBackend* backend = nullptr;
    AudioSystem* audio = nullptr;

    AudioFixture() {
        auto library = std::make_unique<AudioLibrary>();
        // The one-shot lengths fall between two frames, so rounding can't move their ends: 0.105 s
        // is 6.3 frames, 0.255 s is 15.3 and 0.505 s is 30.3, which makes frames 7, 16 and 31 the
        // first ones after each end.
        library->add(toneClip("short", 0.105f));
        library->add(toneClip("middle", 0.255f));
        library->add(toneClip("long", 0.505f));
        library->add(toneClip("crackle", 0.5f, true));
        library->add(toneClip("0.35", 4.0f, true));
        auto silent = std::make_unique<AudioSilentBackend>();
        // The plain pointer is taken before the move below hands ownership to the audio system,
        // which the engine then owns; it is good for as long as that system lives.
        backend = silent.get();
        audio = engine.addSystem(std::make_unique<AudioSystem>(std::move(library), std::move(silent)));
        engine.trace().setEnabled(true);
        engine.advanceFrame(); // game time 0
    }

    // Only sets the fields; nothing is heard until the test calls play(). An empty clip name is
    // allowed and stands for a source without a clip.
    AudioSource* source(const std::string& clip, float volume = 1, bool loop = false, bool music = false) {
        auto* s = engine.createObject("Sound " + clip)->add<AudioSource>();
        s->clip = {clip};
        s->volume = volume;
        s->loop = loop;
        s->music = music;
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.advanceFrame();
    }
    // The trace lines of the given kinds, parsed, without time and frame (a volume written as
    // 0.4 reads back as the double 0.4).
    std::vector<json> lines(std::initializer_list<const char*> kinds) {
        // Lines come back in trace order, whatever the order of the kinds asked for.
        std::vector<json> out;
        for (const auto& l : engine.trace().lines()) {
            json j = json::parse(l);
            for (const char* k : kinds)
                if (j["ev"] == k) {
                    // Time and frame are removed so that a line can be compared as a whole,
                    // whichever frame wrote it.
                    j.erase("t");
                    j.erase("f");
                    out.push_back(j);
                }
        }
        return out;
    }
};

TEST_F(AudioFixture, OverlappingOneShotsEachPlayForTheirOwnLength) {
    AudioSource* a = source("short");
    AudioSource* b = source("middle");
    AudioSource* c = source("long");
    a->play();
    b->play();
    c->play();
    EXPECT_TRUE(a->isPlaying() && b->isPlaying() && c->isPlaying());
    EXPECT_EQ(backend->voices().size(), 3u);

    struct Step {
        int toFrame; // frames after the start
        bool a, b, c;
    };
    // Each pair of steps stands on both sides of one clip's end: at frame 6 (0.1 s) the 0.105 s
    // clip still plays, at frame 7 (0.117 s) it has ended. Frame counts run from the start, not
    // from the step before.
    const Step steps[] = {{6, true, true, true},    {7, false, true, true},   {15, false, true, true},
                          {16, false, false, true}, {30, false, false, true}, {31, false, false, false}};
    int at = 0;
    for (const auto& s : steps) {
        // Advances only the difference: from 7 to 15 is eight frames.
        frames(s.toFrame - at);
        at = s.toFrame;
        SCOPED_TRACE("frame " + std::to_string(at));
        EXPECT_EQ(a->isPlaying(), s.a);
        EXPECT_EQ(b->isPlaying(), s.b);
        EXPECT_EQ(c->isPlaying(), s.c);
        // The three flags add up to the number of voices that should be left, such as 0 + 1 + 1 =
        // 2 at frame 7.
        EXPECT_EQ(backend->voices().size(), std::size_t(s.a) + s.b + s.c) << "ended voices are let go";
    }
    EXPECT_TRUE(lines({"loopstop"}).empty()) << "one-shots that end write no loopstop";
}

TEST_F(AudioFixture, StartingWritesOneLinePerStartWithTheVolumeItStartedAt) {
    struct Case {
        const char* clip;
        float volume;
        bool loop, music;
        json expected;
    };
    // The music line has no "loop" field, even though that source loops.
    const Case cases[] = {
        {"short", 0.4f, false, false, {{"ev", "sound"}, {"clip", "short"}, {"volume", 0.4}, {"loop", false}}},
        {"crackle",
         1.0f,
         true,
         false,
         {{"ev", "sound"}, {"clip", "crackle"}, {"volume", 1.0}, {"loop", true}}},
        {"0.35", 0.3f, true, true, {{"ev", "music"}, {"clip", "0.35"}, {"volume", 0.3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        // The cases share one engine and one trace, so each counts the lines before its own start
        // and expects exactly one more.
        const std::size_t before = lines({"sound", "music"}).size();
        AudioSource* s = source(c.clip, c.volume, c.loop, c.music);
        s->play();
        const auto after = lines({"sound", "music"});
        ASSERT_EQ(after.size(), before + 1);
        EXPECT_EQ(after.back(), c.expected);
    }
}

// Three separate reasons not to start: an empty clip name, an inactive object and a disabled
// component. In each case play() must leave no trace line and no voice behind.
TEST_F(AudioFixture, NothingStartsWithoutAClipOrWhileTheSourceIsNotLive) {
    AudioSource* none = source("");
    none->play();
    AudioSource* hidden = source("short");
    hidden->object().setActive(false);
    hidden->play();
    AudioSource* off = source("short");
    off->setEnabled(false);
    off->play();
    EXPECT_FALSE(none->isPlaying() || hidden->isPlaying() || off->isPlaying());
    EXPECT_TRUE(lines({"sound", "music"}).empty());
    EXPECT_TRUE(backend->voices().empty());
}

TEST_F(AudioFixture, UnknownClipIsReportedOnceAndDoesNotPlay) {
    AudioSource* s = source("no-such-clip");
    s->play();
    // The second call is the point of the test: it must fail again without a second warning.
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(lines({"sound"}).empty());
    const auto warns = lines({"warn"});
    ASSERT_EQ(warns.size(), 1u);
    // The whole line is searched, so the test doesn't depend on which field carries the clip's
    // name.
    EXPECT_NE(warns[0].dump().find("no-such-clip"), std::string::npos);
}

TEST_F(AudioFixture, LoopPlaysPastItsLengthUntilStoppedAndStoppingWritesLoopstopOnce) {
    AudioSource* loop = source("crackle", 0.4f, true);
    loop->play();
    frames(120); // four times the clip's length
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_EQ(backend->voices().size(), 1u);
    loop->stop();
    // The source is already stopped, so this call must write nothing.
    loop->stop();
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_TRUE(backend->voices().empty());
    const auto stops = lines({"loopstop"});
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0], (json{{"ev", "loopstop"}, {"clip", "crackle"}}));
}

TEST_F(AudioFixture, DestroyingOrDeactivatingALoopsObjectStopsIt) {
    AudioSource* destroyed = source("crackle", 0.4f, true);
    AudioSource* deactivated = source("crackle", 0.4f, true);
    destroyed->play();
    deactivated->play();
    engine.destroy(&destroyed->object());
    deactivated->object().setActive(false);
    frames(1);
    // Only the deactivated source is asked: after the frame the destroyed object may be gone, so
    // its pointer isn't used again. Its stop is proved by the second loopstop line and the empty
    // voice list.
    EXPECT_FALSE(deactivated->isPlaying());
    EXPECT_EQ(lines({"loopstop"}).size(), 2u);
    EXPECT_TRUE(backend->voices().empty());
}

TEST_F(AudioFixture, StoppingAOneShotOrMusicWritesNoLoopstop) {
    AudioSource* once = source("long");
    // This source loops too, so the test shows that loopstop depends on more than the loop flag:
    // music doesn't write it.
    AudioSource* music = source("0.35", 0.3f, true, true);
    once->play();
    music->play();
    once->stop();
    music->stop();
    EXPECT_FALSE(once->isPlaying() || music->isPlaying());
    EXPECT_TRUE(lines({"loopstop"}).empty());
}

TEST_F(AudioFixture, MusicVolumeChangeAppliesToThePlayingVoiceWithoutARestartOrALine) {
    AudioSource* music = source("0.35", 0.3f, true, true);
    music->play();
    frames(10);
    const auto linesBefore = engine.trace().lines().size();
    ASSERT_EQ(backend->voices().size(), 1u);
    // Voices are keyed by their id. A restart would show as a different key, even with the count
    // still at one.
    const auto voice = backend->voices().begin()->first;
    const double played = music->playedTime();

    // Passing through zero checks that a silent track keeps its voice instead of being dropped and
    // started afresh.
    for (float v : {0.35f, 0.0f, 0.35f}) {
        music->volume = v;
        frames(1);
        ASSERT_EQ(backend->voices().size(), 1u);
        EXPECT_EQ(backend->voices().begin()->first, voice) << "the same voice plays on";
        EXPECT_FLOAT_EQ(backend->voices().begin()->second.volume, v);
    }
    EXPECT_GT(music->playedTime(), played) << "not started again";
    // Counts lines of every kind, so a volume change may not write anything at all.
    EXPECT_EQ(engine.trace().lines().size(), linesBefore);
}

TEST_F(AudioFixture, PlayingAgainRestartsTheClipAndItsTime) {
    AudioSource* s = source("middle");
    s->play();
    // The clip lasts 15.3 frames. Played once it would be over by frame 16; started again at frame
    // 12, it still plays at frame 24 and is over at frame 28, which is 16 frames after the
    // restart.
    frames(12); // 0.2 s
    s->play();
    frames(12); // 0.4 s in all, 0.2 s since the restart
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(lines({"sound"}).size(), 2u);
    // The same source replaces its voice when played again; overlapping sounds need a source each.
    EXPECT_EQ(backend->voices().size(), 1u);
    frames(4);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, APausedGameHoldsItsSoundsInPlace) {
    AudioSource* s = source("middle");
    s->play();
    frames(6);
    engine.setPaused(true);
    // Far longer than the clip: if paused frames counted, it would have ended here.
    frames(60); // a second of pause: no game time passes
    EXPECT_TRUE(backend->paused());
    EXPECT_TRUE(s->isPlaying());
    engine.setPaused(false);
    // The backend's state is checked after a frame has run, not straight after setPaused.
    frames(1);
    EXPECT_FALSE(backend->paused());
    EXPECT_TRUE(s->isPlaying());
    // Unpaused frames come to 6 + 1 + 10 = 17, or 0.283 s, just past the clip's 0.255 s.
    frames(10);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, ClipLengthsComeFromTheRecipes) {
    EXPECT_NEAR(audio->clipLength("middle"), 0.255f, 1.0f / 44100);
    // An unknown clip has length zero; asking for it isn't an error.
    EXPECT_EQ(audio->clipLength("no-such-clip"), 0.0f);
    EXPECT_TRUE(audioClipExists(engine, "0.35"));
    EXPECT_FALSE(audioClipExists(engine, "0.36"));
}

// Works without the fixture, on the game's own audio directory, so a clip recipe that fails to
// load shows up in `problems`.
TEST(AudioInstall, HeadlessInstallIsSilentAndKnowsTheShippedClips) {
    Engine engine{EngineSettings{}};
    std::vector<std::string> problems;
    AudioSystem& audio = AudioSystem::install(engine, WOOLLY_ASSET_DIR, {}, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_STREQ(audio.backend().name(), "silent");
    EXPECT_EQ(engine.system<AudioSystem>(), &audio);
    EXPECT_TRUE(audio.clipExists("tap"));
    // The shipped track runs longer than 8 s, while the fixture's clip of the same name lasts 4 s.
    EXPECT_GT(audio.clipLength("0.35"), 8.0f);
}

TEST_F(AudioFixture, SceneDataSetsTheFieldsAndPlaysThroughTheOperations) {
    ComponentRegistry& registry = engine.registry();
    registerAudioClasses(registry);
    const ComponentClass* cls = registry.find("AudioSource");
    ASSERT_NE(cls, nullptr);
    auto component = registry.make("AudioSource");
    // The registry returns a general component; the cast holds because the class was asked for by
    // this very name.
    auto& source = static_cast<AudioSource&>(*component);
    const std::pair<const char*, FieldValue> fields[] = {{"Clip", {AudioClipRef{"crackle"}}},
                                                         {"Volume", {0.6f}},
                                                         {"Loop", {true}},
                                                         {"Music", {false}},
                                                         {"PlayOnStart", {false}}};
    for (const auto& [name, value] : fields) {
        const FieldInfo* f = cls->field(name);
        ASSERT_NE(f, nullptr) << name;
        // Assigning returns the error as text, so an empty string means the value was accepted.
        EXPECT_EQ(f->assign(source, value), "") << name;
    }
    // Added only after its fields are set; with PlayOnStart false, joining the object must not
    // start it.
    engine.createObject("FromData")->addComponent(component);
    EXPECT_FALSE(source.isPlaying());
    cls->operation("Play")->call(source, nullptr);
    EXPECT_TRUE(source.isPlaying());
    cls->operation("Stop")->call(source, nullptr);
    EXPECT_EQ(lines({"sound", "loopstop"}),
              (std::vector<json>{{{"ev", "sound"}, {"clip", "crackle"}, {"volume", 0.6}, {"loop", true}},
                                 {{"ev", "loopstop"}, {"clip", "crackle"}}}));
}

TEST_F(AudioFixture, PlayOnStartStartsEachTimeTheSourceIsEnabled) {
    GameObject* obj = engine.createObject("Ambience");
    // Switched off first, so that the fields below are in place before the source is enabled for
    // the first time.
    obj->setActive(false);
    auto* s = obj->add<AudioSource>();
    s->clip = {"crackle"};
    s->loop = true;
    s->playOnStart = true;
    EXPECT_FALSE(s->isPlaying());
    obj->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Off and on again: the loop stops once and starts a second time, which leaves two starts, one
    // stop and the sound still playing.
    obj->setActive(false);
    obj->setActive(true);
    EXPECT_EQ(lines({"sound"}).size(), 2u);
    EXPECT_EQ(lines({"loopstop"}).size(), 1u);
}

} // namespace
} // namespace woolly
