// Clip recipes: the shipped clips and what synthesis promises about any clip.
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/audio/ClipSynthesizer.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace woolly {
namespace {

using nlohmann::json;

// Root mean square of the samples from `from` up to but not including `to`. The end is cut to the
// clip's size, so the default covers everything, and an empty range gives 0 instead of dividing by
// zero.
float rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

// The text must be well-formed JSON, because json::parse throws on a syntax error. Only problems
// in the recipe itself come back through `error`.
ClipRecipe parse(const std::string& text, std::string* error) {
    return parseClipRecipe(json::parse(text), "test", error);
}

// A problem is reported with EXPECT, which doesn't stop the test, so the caller still goes on with
// whatever recipe was returned.
ClipRecipe parseOk(const std::string& text) {
    std::string error;
    ClipRecipe r = parse(text, &error);
    EXPECT_EQ(error, "") << text;
    return r;
}

struct ShippedClips : ::testing::Test {
    static AudioLibrary& library() {
        // The static local loads the library on the first call and the tests of this fixture then
        // share it. Load problems are therefore reported once, in whichever test asks first.
        static const std::unique_ptr<AudioLibrary> lib = [] {
            auto l = std::make_unique<AudioLibrary>(std::string(WOOLLY_ASSET_DIR) + "/audio");
            const auto problems = l->load();
            for (const auto& p : problems)
                ADD_FAILURE() << p;
            return l;
        }();
        return *lib;
    }
};

TEST_F(ShippedClips, EveryClipHasItsLengthIsAudibleAndStaysWithinFullScale) {
    const auto names = library().names();
    ASSERT_GE(names.size(), 40u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const ClipRecipe* recipe = library().recipe(name);
        const AudioClip* clip = library().clip(name);
        // Both pointers are dereferenced below, so a missing recipe or clip has to end the test
        // here.
        ASSERT_TRUE(recipe && clip);
        EXPECT_EQ(clip->samples.size(), recipe->frameCount());
        EXPECT_NEAR(clip->length(), library().clipLength(name), 1e-6f);
        EXPECT_GT(rms(clip->samples), 0.02f) << "silent";
        float peak = 0;
        for (float v : clip->samples) {
            // This check must come before the peak is updated: std::max(peak, NaN) returns peak,
            // so a NaN sample would otherwise go unnoticed.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_NEAR(peak, recipe->peak, 1e-3f) << "the mix is scaled to the recipe's peak";
    }
}

TEST_F(ShippedClips, TheSoundManagersClipsExistAndMusicIsNamedByItsVolume) {
    for (const char* name :
         {"tap",        "error",       "coin_pop",      "answer",  "fail",  "level_clear",  "gift_full",
          "gift_open",  "think_1",     "phase_clear_1", "cheer_1", "baa_1", "little_baa_1", "hit_wood_1",
          "break_wood", "break_stone", "fire_loop",     "0.35",    "0.3",   "0.4",          "0.25"})
        EXPECT_TRUE(library().has(name)) << name;
    int music = 0;
    for (const auto& name : library().names()) {
        char* end = nullptr;
        const double v = std::strtod(name.c_str(), &end);
        // A name counts as music only if strtod consumes all of it. "0.35" is read to its end,
        // while "tap" yields no number and leaves `end` at the start.
        if (end == name.c_str() || *end != '\0') continue;
        ++music;
        SCOPED_TRACE(name);
        EXPECT_TRUE(v > 0 && v <= 1);
        EXPECT_TRUE(library().recipe(name)->loop) << "music tracks loop";
        EXPECT_GT(library().clipLength(name), 8.0f);
    }
    EXPECT_GE(music, 3);
}

TEST_F(ShippedClips, LoopsRunIntoTheirStartWithoutAJump) {
    for (const auto& name : library().names()) {
        const ClipRecipe* recipe = library().recipe(name);
        if (!recipe->loop) continue;
        SCOPED_TRACE(name);
        const auto& s = library().clip(name)->samples;
        // The step across the seam is no bigger than the largest step inside the clip.
        float largest = 0;
        // The loop starts at 1 because each step is measured against the sample before it. The
        // step from the last sample back to the first is left out here and compared below.
        for (std::size_t i = 1; i < s.size(); ++i)
            largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), largest);
    }
}

// The recipe mixes seeded noise, crackle, a moving filter, a pitch sweep and vibrato, so state
// left over from one render would show up as a difference in the next.
TEST(ClipSynthesis, TheSameRecipeGivesTheSameSamples) {
    const ClipRecipe r = parseOk(R"({"layers": [
        {"type": "noise", "color": "pink", "duration": 0.3, "crackle": 40, "seed": 5,
         "filter": {"type": "bandpass", "cutoff": 800, "cutoffEnd": 3000}},
        {"type": "tone", "wave": "saw", "freq": 300, "freqEnd": 150, "duration": 0.25, "vibratoRate": 6,
         "vibratoDepth": 0.5}]})");
    EXPECT_EQ(ClipSynthesizer::render(r), ClipSynthesizer::render(r));
    // Only the seed of the noise layer differs in the copy, so any change in the samples must come
    // from it.
    ClipRecipe other = r;
    other.layers[0].seed = 6;
    EXPECT_NE(ClipSynthesizer::render(r), ClipSynthesizer::render(other)) << "the seed picks the noise";
}

TEST(ClipSynthesis, LengthIsTheGivenOneOrTheEndOfTheLastLayer) {
    struct Case {
        const char* text;
        float length;
    };
    // The second case ends at 0.2 + 0.3 = 0.5 s. The first melody has 1 + 0.5 + 0.5 = 2 beats,
    // which last 1 s at tempo 120; two passes and the 0.1 s release make 2.1 s. The looped one
    // keeps its 2 beats at tempo 60, 2 s, and its 0.3 s release adds nothing.
    const Case cases[] = {
        {R"({"length": 0.5, "layers": [{"type": "tone", "duration": 0.1}]})", 0.5f},
        {R"({"layers": [{"type": "tone", "duration": 0.1}, {"type": "noise", "start": 0.2, "duration": 0.3}]})",
         0.5f},
        // A melody: beats at its tempo, repeated, plus the last note's release.
        {R"({"layers": [{"type": "melody", "tempo": 120, "repeat": 2, "notes": ["C4 1", "- 0.5", "E4+G4 0.5"],
             "envelope": {"release": 0.1}}]})",
         2.1f},
        // A looped melody rings into its start instead.
        {R"({"loop": true, "layers": [{"type": "melody", "tempo": 60, "notes": ["C4 2"],
             "envelope": {"release": 0.3}}]})",
         2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ClipRecipe r = parseOk(c.text);
        EXPECT_NEAR(r.length, c.length, 1e-5f);
        // At 44100 frames per second, 0.5 s is 22050 frames. Rounding matters because a float
        // product can land just below the whole number, and cutting it off would lose a frame.
        EXPECT_EQ(ClipSynthesizer::render(r).size(), static_cast<std::size_t>(std::lround(c.length * 44100)));
    }
}

TEST(ClipSynthesis, BrokenRecipesNameThePlaceOfTheFirstProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Array positions in the messages count from 0, so the bad second note is notes[1]. A note of
    // zero beats is refused in the same way as an unknown note name.
    const Case cases[] = {
        {R"([1, 2])", "expected an object"},
        {R"({"length": 1})", "layers: missing"},
        {R"({"layers": []})", "layers: is empty"},
        {R"({"layers": [{"duration": 1}]})", "layers[0].type: missing"},
        {R"({"layers": [{"type": "tone", "wave": "sqaure", "duration": 1}]})",
         "layers[0].wave: \"sqaure\" is not one of sine, square, triangle, saw"},
        {R"({"layers": [{"type": "tone"}]})", "layers[0].duration: missing"},
        {R"({"layers": [{"type": "tone", "duration": -1}]})", "layers[0].duration: -1 is outside"},
        {R"({"layers": [{"type": "noise", "duration": 1, "color": 3}]})",
         "layers[0].color: expected a string"},
        {R"({"layers": [{"type": "tone", "duration": 1, "envelope": {"sustain": 2}}]})",
         "layers[0].envelope.sustain: 2 is outside 0 to 1"},
        {R"({"layers": [{"type": "tone", "duration": 1, "filter": {"cutoff": 500}}]})",
         "layers[0].filter.type: missing"},
        {R"({"layers": [{"type": "melody", "notes": ["C4 1", "H4 1"]}]})",
         "layers[0].notes[1]: expected a note"},
        {R"({"layers": [{"type": "melody", "notes": ["C4 0"]}]})", "layers[0].notes[0]: expected a note"},
        {R"({"layers": [{"type": "melody"}]})", "layers[0].notes: missing"},
    };
    for (const auto& c : cases) {
        std::string error;
        parse(c.text, &error);
        // Searching for a part of the message lets a case leave out the rest, such as the allowed
        // range after "-1 is outside".
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
    }
}

TEST(ClipSynthesis, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* note;
        float hz;
    };
    // C4 lies nine semitones below A4, so it is 440 x 2^(-9/12), about 261.63 Hz. C#4 and Db4 are
    // the same pitch. An unknown letter, a missing octave or a two-digit octave gives 0.
    const Case cases[] = {{"A4", 440},        {"A5", 880},       {"C4", 261.6256f}, {"C#4", 277.1826f},
                          {"Db4", 277.1826f}, {"B3", 246.9417f}, {"G2", 97.99886f}, {"H4", 0},
                          {"C", 0},           {"C44", 0},        {"x", 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(noteFrequency(c.note), c.hz, 0.01f) << c.note;
}

TEST(ClipSynthesis, EnvelopeRisesDecaysHoldsAndReleases) {
    // The values are attack, decay, sustain level and release. At t = 1.2 the release is 0.2 s
    // into its 0.4 s, so half of the 0.5 level is left: 0.25.
    const Envelope env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        float t, level;
    };
    // Held for 1 s: attack to 1 at 0.1, decay to 0.5 by 0.3, hold, release to 0 by 1.4.
    const Case cases[] = {{0, 0},       {0.05f, 0.5f}, {0.1f, 1}, {0.3f, 0.5f},
                          {0.9f, 0.5f}, {1.2f, 0.25f}, {1.5f, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(ClipSynthesizer::envelopeLevel(env, c.t, 1.0f), c.level, 1e-4f) << "t = " << c.t;
}

// The tolerance at the start also tells the kinds of glide apart. A sweep by equal ratios gives
// about 45 crossings in the first tenth of a second. One that is straight in hertz would average
// 290 Hz there and give about 58, which is too many.
TEST(ClipSynthesis, APitchSweepGoesFromItsStartToItsEnd) {
    const ClipRecipe r = parseOk(R"({"layers": [{"type": "tone", "wave": "sine", "freq": 200, "freqEnd": 2000,
        "duration": 1.0, "envelope": {"attack": 0, "release": 0}}]})");
    const auto s = ClipSynthesizer::render(r);
    // Counts sign changes between neighbouring samples, two for each cycle of a sine. Zero counts
    // as positive, so a sample of exactly 0 can't be counted twice.
    auto crossings = [&](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t i = from + 1; i < to; ++i)
            n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    // A tenth of a second at each end: about 2 x 200 x 0.1 and 2 x 2000 x 0.1 crossings, a bit
    // more and less as the pitch glides.
    EXPECT_NEAR(crossings(0, 4410), 42, 6);
    EXPECT_NEAR(crossings(s.size() - 4410, s.size()), 380, 40);
}

TEST(ClipSynthesis, ALowPassFilterTakesTheHissOutOfNoise) {
    const char* open = R"({"layers": [{"type": "noise", "duration": 0.5}]})";
    const char* muffled =
        R"({"layers": [{"type": "noise", "duration": 0.5, "filter": {"type": "lowpass", "cutoff": 300}}]})";
    // Sample-to-sample change measures the high end; both clips are scaled to the same peak.
    auto roughness = [](const std::vector<float>& s) {
        // There is one difference fewer than there are samples, so the clip must not be empty or
        // the size would wrap around.
        std::vector<float> d(s.size() - 1);
        for (std::size_t i = 1; i < s.size(); ++i)
            d[i - 1] = s[i] - s[i - 1];
        // Dividing by the clip's own level makes this a ratio, so a louder clip doesn't count as a
        // rougher one.
        return rms(d) / rms(s);
    };
    EXPECT_LT(roughness(ClipSynthesizer::render(parseOk(muffled))),
              0.2f * roughness(ClipSynthesizer::render(parseOk(open))));
}

TEST(ClipSynthesis, ABrokenFileIsLeftOutAndTheOthersLoad) {
    const std::string dir = ::testing::TempDir() + "/woolly-clips";
    // Files left by an earlier run would be loaded too and upset the counts below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so each file is
    // completely written before the library loads.
    auto write = [&](const char* file, const char* text) { std::ofstream(dir + "/" + file) << text; };
    write("good.json", R"({"layers": [{"type": "tone", "duration": 0.2}]})");
    write("broken.json", "{\n  \"layers\": [\n    {\"type\": \"tone\",, }\n  ]\n}");
    write("wrong.json", R"({"layers": [{"type": "tone", "duration": 0.2, "wave": "sqaure"}]})");
    AudioLibrary lib(dir);
    const auto problems = lib.load();
    // The entries are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(problems.size(), 2u);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with this text.
    EXPECT_EQ(problems[0].rfind("assets/audio/broken.json:3:21: syntax error", 0), 0u) << problems[0];
    EXPECT_NE(problems[1].find("assets/audio/wrong.json: layers[0].wave:"), std::string::npos) << problems[1];
    EXPECT_EQ(lib.names(), std::vector<std::string>{"good"});
}

} // namespace
} // namespace woolly
