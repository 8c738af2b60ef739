// Rig files: what a good one gives, the one-line error of a broken one, and the game's own rigs
// (they read cleanly, and the sheep keeps its hooves on the road).
#include "platform/skeletal/RigReader.h"

#include "platform/core/Engine.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/skeletal/RigLibrary.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "platform/skeletal/SkeletalClasses.h"
#include "platform/skeletal/SkeletalSystem.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace woolly;

namespace {

// Fixes the rig name and the file name for the tests that give their rig as text, so each error
// they expect starts with "rigs/t.json". The text goes straight to the reader and no file is
// opened.
std::optional<Rig> parse(const std::string& text, std::string* error) {
    return RigReader::parse(text, "t", "rigs/t.json", error);
}

} // namespace

// One small rig passes through each section of the format, and the checks then look at what the
// reader worked out from it: names turned into indexes, colours into channels, and defaults filled
// in where the text gives none.
TEST(RigReader, ReadsBonesPartsSkinsAndKeys) {
    std::string error;
    auto rig = parse(R"({
      "palette": {"wool": "#ff8000", "ink": [0, 0, 0]},
      "skins": {"a": {}, "b": {"wool": "#00000080"}},
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "position": [1, 2], "rotation": 5, "scale": [2, 3]}],
      "parts": [{"name": "p", "bone": "arm", "sprite": "s", "color": "wool", "visible": false}],
      "animations": {"wave": {"duration": 2, "curve": "smooth", "bones": {"arm": {
          "rotate": [[0, 1], [2, 3, "stepped"]]}}}}
    })",
                     &error);
    // The checks below look inside the rig, so a failed read has to stop the test here, with the
    // reader's message shown.
    ASSERT_TRUE(rig) << error;
    ASSERT_EQ(rig->bones.size(), 2u);
    // The parent is given by name in the file but kept as an index into the bone list: "root"
    // comes first, so it is 0.
    EXPECT_EQ(rig->bones[1].parent, 0);
    EXPECT_EQ(rig->bones[1].position, (Vec2{1, 2}));
    EXPECT_EQ(rig->bones[1].scale, (Vec2{2, 3}));
    EXPECT_EQ(rig->defaultSkin, "a"); // the first skin when none is named
    EXPECT_FALSE(rig->parts[0].visible);
    // wool is "#ff8000": ff is 255 of 255, or 1; 80 is 128 of 255; 00 is 0. Six digits carry no
    // alpha, which then comes out as 1.
    EXPECT_EQ(rig->resolve(rig->parts[0].color, ""), (Color{1, 128 / 255.0f, 0, 1}));
    // Skin "b" replaces wool with "#00000080", whose last two digits are the alpha: hex 80 is 128,
    // so 128 of 255. The part itself still names only "wool"; the skin passed in decides what that
    // means.
    EXPECT_EQ(rig->resolve(rig->parts[0].color, "b"), (Color{0, 0, 0, 128 / 255.0f}));
    const RigAnimation* wave = rig->animation("wave");
    ASSERT_NE(wave, nullptr);
    // The animation's bone list holds the bones it moves, not the rig's whole list: entry 0 here
    // is "arm", although bone 0 of the rig is "root".
    ASSERT_EQ(wave->bones[0].rotate.size(), 2u);
    EXPECT_EQ(wave->bones[0].rotate[0].curve, Curve::Smooth); // the animation's curve by default
    // A third item in a key sets the curve of that key alone and wins over the animation's own.
    EXPECT_EQ(wave->bones[0].rotate[1].curve, Curve::Stepped);
}

// Each case breaks one rule in an otherwise small rig, and the error has to say where. The place
// is a path from the top of the file, with list items counted from 0, so "/bones/1/parent" is the
// parent of the second bone.
TEST(RigReader, ABrokenFileGivesOneLineNamingThePlace) {
    struct Case {
        const char* text;
        const char* error;
    };
    // A syntax error has no such path and gives row and column instead: the first text is 26
    // characters long and stops too early, so the error sits at 1:27, just past its end. A slash
    // inside a name is written "~1" in a path, so the animation "x/y" shows as "x~1y" and is not
    // taken for two levels.
    const Case cases[] = {
        {R"({"bones": [{"name": "a"}],)", "rigs/t.json:1:27: syntax error"},
        {R"([])", "rigs/t.json: /: expected the rig object, got a list"},
        {R"({"parts": []})", "rigs/t.json: /: a rig needs \"bones\""},
        {R"({"bones": [], "x": 1})", "rigs/t.json: /x: unknown key \"x\""},
        {R"({"bones": []})", "rigs/t.json: /bones: a rig needs at least one bone"},
        {R"({"bones": [{"name": "a"}, {"name": "b"}]})",
         "rigs/t.json: /bones/1: only the first bone has no \"parent\""},
        {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})",
         "rigs/t.json: /bones/1/parent: no earlier bone named \"c\""},
        {R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})",
         "rigs/t.json: /bones/1/name: a second bone named \"a\""},
        {R"({"bones": [{"name": "a", "position": [1]}]})",
         "rigs/t.json: /bones/0/position: expected [x, y], got a list"},
        {R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "z", "sprite": "s"}]})",
         "rigs/t.json: /parts/0/bone: no bone named \"z\""},
        {R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a"}]})",
         "rigs/t.json: /parts/0: a part needs a \"sprite\""},
        {R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a", "sprite": "s", "color": "wool"}]})",
         "rigs/t.json: /parts/0/color: no palette colour named \"wool\""},
        {R"({"palette": {"w": "#12345"}, "bones": [{"name": "a"}]})",
         "rigs/t.json: /palette/w: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
        {R"({"palette": {"w": [1, 2, 0]}, "bones": [{"name": "a"}]})",
         "rigs/t.json: /palette/w/1: colour channels go from 0 to 1"},
        {R"({"skins": {"s": {"w": "#000000"}}, "bones": [{"name": "a"}]})",
         "rigs/t.json: /skins/s/w: no palette colour named \"w\""},
        {R"({"skins": {"s": {"show": ["p"]}}, "bones": [{"name": "a"}]})",
         "rigs/t.json: /skins/s/show/0: no part named \"p\""},
        {R"({"skins": {"s": {}}, "defaultSkin": "q", "bones": [{"name": "a"}]})",
         "rigs/t.json: /defaultSkin: no skin named \"q\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {}}}})",
         "rigs/t.json: /animations/x: an animation needs a \"duration\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x/y": {"duration": 0}}})",
         "rigs/t.json: /animations/x~1y/duration: the duration is more than 0"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"b": {}}}}})",
         "rigs/t.json: /animations/x/bones/b: no bone named \"b\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"a": {"spin": []}}}}})",
         "rigs/t.json: /animations/x/bones/a/spin: unknown key \"spin\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"a": {"rotate": [[0, 1], [0, 2]]}}}}})",
         "rigs/t.json: /animations/x/bones/a/rotate/1/0: key times must rise"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"a": {"rotate": [[2, 1]]}}}}})",
         "rigs/t.json: /animations/x/bones/a/rotate/0/0: key time 2.000000 lies outside the duration"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"a": {"rotate": [[0, 1, "bouncy"]]}}}}})",
         "rigs/t.json: /animations/x/bones/a/rotate/0/2: a curve is \"linear\", \"stepped\" or \"smooth\", "
         "not \"bouncy\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"a": {"translate": [[0, 1]]}}}}})",
         "rigs/t.json: /animations/x/bones/a/translate/0/1: expected [x, y], got a number"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"a": {"rotate": []}}}}})",
         "rigs/t.json: /animations/x/bones/a/rotate: a timeline needs at least one key"},
        {R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a", "sprite": "s"}],
             "animations": {"x": {"duration": 1, "parts": {"p": {"visible": [[0, 1]]}}}}})",
         "rigs/t.json: /animations/x/parts/p/visible/0/1: expected true or false, got a number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, &error)) << c.text;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. It leaves room for more detail after the expected text, such as the JSON
        // parser's own words after "syntax error".
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error << "\nwanted: " << c.error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// A rig of very many bones: refused past the limit at once, and one just within it in one chain
// reads in proportion to its size and is posed and freed like any other.
TEST(RigReader, BonesPastTheLimitAreOneLineAndAChainOfThemReadsFast) {
    // Builds a rig in which each bone hangs from the one before it: chain(3) gives b0 without a
    // parent, b1 under b0 and b2 under b1. That is the deepest tree n bones can make.
    auto chain = [](std::size_t n) {
        std::string text = R"({"bones": [{"name": "b0"})";
        for (std::size_t i = 1; i < n; ++i)
            text +=
                R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) + "\"}";
        return text + "]}";
    };
    std::string error;
    // One bone over the limit is the smallest rig that must be refused. The message spells the
    // limit out as 1000, so changing kBonesMost means changing the expected texts here too.
    EXPECT_FALSE(parse(chain(RigReader::kBonesMost + 1), &error));
    EXPECT_EQ(error, "rigs/t.json: /bones: more than 1000 bones in one rig");
    // A hundred times the limit gives the same single line. The string still holds the error from
    // before, so the exact match also shows that the reader replaces the old text and does not add
    // to it.
    EXPECT_FALSE(parse(chain(100000), &error));
    EXPECT_EQ(error, "rigs/t.json: /bones: more than 1000 bones in one rig");

    // The steady clock does not jump when the system time is set. The span also covers building
    // the text, not just reading it.
    const auto started = std::chrono::steady_clock::now();
    auto rig = parse(chain(RigReader::kBonesMost), &error);
    ASSERT_TRUE(rig) << error;
    // With 1000 bones the last one has index 999 and its parent index 998, hence the limit minus
    // 2.
    EXPECT_EQ(rig->bones.back().parent, static_cast<int>(RigReader::kBonesMost) - 2);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 2.0);
}

// Every rig the game ships reads cleanly; the sheep has the animations the level play names.
TEST(RigReader, TheGamesRigsRead) {
    // The asset folder's path comes in as a macro, so the test reads the same rigs whatever folder
    // it is started from.
    const std::filesystem::path folder = std::filesystem::path(WOOLLY_ASSET_DIR) / "rigs";
    SpriteLibrary sprites;
    std::vector<std::string> problems;
    sprites.loadFolder(std::filesystem::path(WOOLLY_ASSET_DIR) / "sprites", problems);
    // Only problems that mention the sheep's own sprite file count here; trouble in other sprite
    // files is not this test's concern.
    for (const auto& p : problems)
        EXPECT_EQ(p.find("sheep_rig.json"), std::string::npos) << p;
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        // The bare file name is passed as the place, so an error names the rig file without its
        // long folder path.
        auto rig = RigReader::parse(ss.str(), entry.path().stem().string(), entry.path().filename().string(),
                                    &error);
        EXPECT_TRUE(rig) << error;
        // A broken rig is reported and skipped, not fatal, so one run shows the trouble in all the
        // rig files.
        if (!rig) continue;
        ++read;
        // Every sprite a part draws exists.
        for (const RigPart& p : rig->parts)
            EXPECT_TRUE(sprites.has(p.sprite))
                << entry.path().filename() << ": part " << p.name << " draws the unknown sprite " << p.sprite;
        // The names below must match the rig file letter for letter, odd spellings included,
        // because animations are looked up by name.
        if (entry.path().stem() == "sheep") {
            // Level play's six, and the pop-up figures' happy and angry ones.
            for (const char* name :
                 {"1-idle sheep", "2-thinking sheep", "3-angry sheep", "4-running sheep", "5-jumping sheep",
                  "7-scary bacl sheep", "happy1", "happy2", "happy3", "angry1.2", "angry2.1"})
                EXPECT_NE(rig->animation(name), nullptr) << "sheep lacks \"" << name << "\"";
            EXPECT_GE(rig->skins.size(), 2u);
        }
    }
    // Without this an empty folder would pass, as the loop would then have checked nothing.
    EXPECT_GE(read, 1);
}

// Four files go in: a good rig, one with an unknown sprite, one that cannot be read as a rig, and
// a text file. Only the two faulty rigs may show up in the list; the text file is passed over in
// silence.
TEST(RigLibrary, TheCheckListsBrokenFilesAndUnknownSpritesOneLineEach) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "rigcheck" / "rigs";
    // Files left by an earlier run would add lines to the list, so the folder starts out empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the library looks at it.
    auto write = [&](const char* name, const char* text) { std::ofstream(folder / name) << text; };
    write("good.json",
          R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a", "sprite": "Known"}]})");
    write("odd.json",
          R"({"bones": [{"name": "a"}], "parts": [{"name": "p", "bone": "a", "sprite": "Gone"}]})");
    write("bad.json", R"({"bones": 3})");
    write("notes.txt", "not a rig");
    RigLibrary rigs(folder);
    // The caller decides which sprites exist, so no real sprites are needed: "Known" is the only
    // one here, which makes "Gone" in odd.json the unknown one.
    const auto problems = rigs.checkAll([](const std::string& s) { return s == "Known"; });
    // The order is part of the check: bad.json comes before odd.json although it was written after
    // it.
    EXPECT_EQ(problems,
              (std::vector<std::string>{"rigs/bad.json: /bones: expected a list, got a number",
                                        "rigs/odd.json: /parts/0/sprite: no sprite named \"Gone\""}));
    // A broken rig reads as none, reported once.
    std::string error;
    // This lookup comes after checkAll, which has already listed the fault, and that order is what
    // the empty error below is about.
    EXPECT_EQ(rigs.find("bad", &error), nullptr);
    EXPECT_EQ(error, "");
    EXPECT_NE(rigs.find("good", &error), nullptr);
}

// The sheep stands on the ground (its object's y 0) in every pose of the animations that do
// not leave it: the lowest hoof neither sinks into the road nor floats above it. The sole of
// a leg is the bottom middle of the leg sprite's box.
TEST(SheepRig, HoovesStayOnTheGround) {
    Engine engine{EngineSettings{}};
    // The registry makes components by class name, so the skeletal classes have to be registered
    // before "SkeletalAnimation" is asked for below.
    registerSkeletalClasses(engine.registry());
    engine.addSystem(std::make_unique<SkeletalSystem>(std::filesystem::path(WOOLLY_ASSET_DIR) / "rigs"));
    SpriteLibrary sprites;
    std::vector<std::string> problems;
    sprites.loadFolder(std::filesystem::path(WOOLLY_ASSET_DIR) / "sprites", problems);
    GameObject* obj = engine.createObject("Sheep1");
    auto sheep = std::static_pointer_cast<SkeletalAnimation>(engine.registry().make("SkeletalAnimation"));
    // The rig's name is set before the component joins the object, so it is known by the time the
    // rig is looked up.
    sheep->RigName = "sheep";
    obj->addComponent(sheep);
    ASSERT_NE(sheep->rig(), nullptr);
    // Gives the world height of the lowest of the four soles in the pose of the moment. Only the
    // lowest matters, since a walking or running sheep lifts its other legs.
    auto lowestHoof = [&] {
        float lowest = 1e9f;
        for (const char* leg : {"legBackFar", "legFrontFar", "legBackNear", "legFrontNear"}) {
            GameObject* part = sheep->partObject(leg);
            const Sprite* s = sprites.find(sheep->rig()->parts[sheep->rig()->partIndex(leg)].sprite);
            // The pivot is a fraction of the sprite's size counted from the bottom left, and the
            // part's own origin lies on it. The sole is at half the width and at height 0, so with
            // a pivot of (0.5, 0.75) and a size of (1, 2) it is at (0, -1.5) from that origin.
            const Vec2 sole{(0.5f - s->pivot.x) * s->size.x, -s->pivot.y * s->size.y};
            lowest = std::min(lowest, part->worldMatrix().apply(sole).y);
        }
        return lowest;
    };
    struct Case {
        const char* animation;
        float low, high; // where the lowest hoof may be
    };
    // The lower bound stays close to 0 for all of them, as no hoof may sink into the road. The
    // upper bound is wider where the figure leaves the ground: the jump may lift its lowest hoof
    // to 1.5.
    const Case cases[] = {
        {"1-idle sheep", -0.05f, 0.05f},   {"2-thinking sheep", -0.05f, 0.05f},
        {"3-angry sheep", -0.05f, 0.05f},  {"4-running sheep", -0.07f, 0.07f},
        {"5-jumping sheep", -0.07f, 1.5f}, {"7-scary bacl sheep", -0.05f, 0.05f},
        {"happy1", -0.07f, 0.45f},         {"happy2", -0.05f, 0.1f},
        {"happy3", -0.07f, 1.3f},          {"angry1.2", -0.05f, 0.05f},
        {"angry2.1", -0.05f, 0.05f},
    };
    for (const Case& c : cases) {
        // Each animation starts on cleared tracks, so the one before has no part in its poses.
        sheep->clearTracks();
        sheep->setAnimation(0, c.animation, true);
        const float duration = sheep->rig()->animation(c.animation)->duration;
        sheep->advance(0); // the set's first pose
        // 41 samples, 40 steps apart: an animation of 2 s is looked at every 0.05 s from 0 to its
        // full length. The last sample falls where the loop comes round, so the seam is checked as
        // well. The step taken after it is not measured.
        for (int i = 0; i <= 40; ++i) {
            const float y = lowestHoof();
            EXPECT_GE(y, c.low) << c.animation << " at " << sheep->trackTime(0) << " s";
            EXPECT_LE(y, c.high) << c.animation << " at " << sheep->trackTime(0) << " s";
            sheep->advance(duration / 40);
        }
    }
}

// Nothing a figure is drawn with reaches the edge of its sprite's box, where it would be cut
// flat (the tops of the wool in the jump and the pop-ups once were): the raster's outermost
// pixels are clear, or at most the soft fringe of a shape just inside.
TEST(SheepRig, NoPartOfAFigureIsCutByItsBox) {
    const std::filesystem::path assets(WOOLLY_ASSET_DIR);
    SpriteLibrary sprites;
    std::vector<std::string> problems;
    sprites.loadFolder(assets / "sprites", problems);
    // A set, so a sprite that several parts or rigs share is checked once.
    std::set<std::string> names = {"RainCloud"}; // over the fail pop-up's sheep
    // There is no filter on the extension here, so anything in this folder that does not read as a
    // rig ends the test.
    for (const auto& entry : std::filesystem::directory_iterator(assets / "rigs")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        const auto rig =
            RigReader::parse(ss.str(), entry.path().stem().string(), entry.path().string(), &error);
        ASSERT_TRUE(rig) << error;
        for (const RigPart& p : rig->parts)
            names.insert(p.sprite);
    }
    for (const std::string& name : names) {
        const Sprite* s = sprites.find(name);
        ASSERT_NE(s, nullptr) << name;
        const auto tex = s->texture();
        // The highest alpha found on the outermost pixels; channel 3 of a pixel is its alpha. The
        // first loop takes the top and bottom rows and the second the left and right columns. The
        // corners are seen twice, which does not change a maximum.
        int worst = 0;
        const int w = tex->width(), h = tex->height();
        for (int x = 0; x < w; ++x)
            worst = std::max({worst, int(tex->pixel(x, 0)[3]), int(tex->pixel(x, h - 1)[3])});
        for (int y = 0; y < h; ++y)
            worst = std::max({worst, int(tex->pixel(0, y)[3]), int(tex->pixel(w - 1, y)[3])});
        // An alpha of 96 still passes as a soft fringe and 97 does not. A shape running solidly
        // into the edge lies far above that.
        EXPECT_LE(worst, 96) << name << " is cut by its box";
    }
}
