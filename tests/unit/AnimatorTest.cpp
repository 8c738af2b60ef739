// Keyframe clips and their controller: eases, curves on descendants, freezing and resuming,
// controller swaps, triggers and the one-line errors of broken clip files.
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSetup.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Colorable.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/unit/EngineTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace woolly;
using namespace woolly::test;
using json = nlohmann::json;

namespace {

// Malformed JSON makes the parser throw, while well-formed text that is no valid clip fails the
// check with its error and gives back null. The name matters where a controller looks the clip up
// in the library.
std::shared_ptr<AnimationClip> clipOf(const std::string& text, const std::string& name = "Clip") {
    std::string error;
    auto clip = AnimationClip::fromJson(json::parse(text), name, &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// A component other than a sprite that can be tinted. It offers the current colour as well as a
// setter, so that a curve on one channel can leave the others as they are.
struct Tinted : Component, Colorable {
    Color color{1, 1, 1, 1};
    Color animatedColor() const override { return color; }
    void setAnimatedColor(Color c) override { color = c; }
};

// An engine with the animation system; a frame is 1/60 s.
struct AnimFixture : EngineFixture {
    AnimationSystem* system = nullptr;
    AnimFixture() {
        // Registration is what lets a test find the Animator class by name and call its
        // operations; installing adds the system that holds the clip library.
        registerAnimationClasses(engine.registry());
        system = installAnimation(engine);
    }
    // Wraps the clip in a controller of its own, so simple tests need no states or transitions.
    Animator* animate(GameObject* obj, std::shared_ptr<const AnimationClip> clip) {
        auto* a = obj->add<Animator>();
        a->setController(AnimatorController::playing(std::move(clip)));
        return a;
    }
    // States that name a clip are resolved through this fixture's library, so such clips must be
    // added before this is called. A clip written inline in the state needs no entry there.
    std::shared_ptr<const AnimatorController> controllerOf(const std::string& text) {
        std::string error;
        auto c = AnimatorController::fromJson(
            json::parse(text), "Box",
            [this](const std::string& n, std::string* e) { return system->library().clip(n, e); }, &error);
        EXPECT_TRUE(c) << error;
        return c;
    }
};

// Moves x by 10 units a second and does not loop, so the expected x is ten times the played
// seconds, up to 10.
const char* kSlide = R"({"curves": [{"property": "position.x", "keys": [[0, 0], [1, 10]]}]})";

} // namespace

TEST(AnimationCurves, EasesShapeTheWayBetweenKeys) {
    struct Case {
        Ease ease;
        float at;
        float expected;
    };
    // The values follow from the curves: In is t squared (0.5 gives 0.25), Out is its mirror (1 -
    // 0.25 = 0.75), and InOut joins two halves (2 * 0.25 * 0.25 = 0.125). Step holds the first key
    // until the next one is reached, and times outside the keys take the nearest key's value.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},   {Ease::In, 0.5f, 0.25f},      {Ease::Out, 0.5f, 0.75f},
        {Ease::InOut, 0.25f, 0.125f}, {Ease::InOut, 0.75f, 0.875f}, {Ease::Step, 0.99f, 0.0f},
        {Ease::Smooth, 0.5f, 0.5f},   {Ease::Linear, -1.0f, 0.0f},  {Ease::Linear, 5.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // The ease on a key shapes the way from it to the following key, so the second key's ease
        // has no part in these samples.
        AnimationCurve curve({{0, 0, c.ease}, {1, 1, Ease::Linear}});
        EXPECT_NEAR(curve.sample(c.at), c.expected, 1e-5f) << static_cast<int>(c.ease) << " at " << c.at;
    }
}

TEST(AnimationCurves, SmoothCurvesPassThroughKeysWithoutOvershootingPeaks) {
    // The middle key is a peak: its neighbours are equal, so its slope is flat and the curve may
    // touch 1 but not pass it.
    AnimationCurve swing({{0, 0, Ease::Smooth}, {1, 1, Ease::Smooth}, {2, 0, Ease::Smooth}});
    for (float t = 0; t <= 2; t += 0.01f)
        EXPECT_LE(swing.sample(t), 1.0f + 1e-5f) << t;
    EXPECT_FLOAT_EQ(swing.sample(1), 1);
    // On a rising run the middle key takes the slope of its neighbours: not a straight line.
    AnimationCurve rise({{0, 0, Ease::Smooth}, {1, 1, Ease::Smooth}, {2, 3, Ease::Smooth}});
    // The middle slope is (3 - 0) / 2 = 1.5 and the first key's is 0. Halfway along a cubic with
    // these slopes lies 0.5 + (0 - 1.5) / 8 = 0.3125, where a straight line would give 0.5.
    EXPECT_NEAR(rise.sample(0.5f), 0.3125f, 1e-5f);
    EXPECT_NEAR(rise.sample(1.0f), 1.0f, 1e-5f);
}

// The texts are well-formed JSON, so the errors come from the content: an unknown field, an
// unknown property, time running backwards, an unknown ease, a time given as a string and a number
// in place of a flag.
TEST(AnimationClips, BrokenClipDataNamesThePlace) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {R"({"curve": []})", "/:"},
        {R"({"curves": [{"property": "colour", "keys": [[0, 1]]}]})", "/curves/0/property:"},
        {R"({"curves": [{"property": "rotation", "keys": [[1, 0], [0.5, 1]]}]})", "/curves/0/keys/1:"},
        {R"({"curves": [{"property": "rotation", "keys": [[0, 0, "bouncy"]]}]})", "/curves/0/keys/0:"},
        {R"({"curves": [{"property": "rotation", "keys": [["0", 0]]}]})", "/curves/0/keys/0:"},
        {R"({"loop": 1, "curves": []})", "/loop:"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimationClip::fromJson(json::parse(c.text), "Bad", &error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this demands that
        // the message begins with the place.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}

TEST(AnimationClips, CurvesReachDescendantsByPathAndColoursKeepUnanimatedChannels) {
    AnimFixture fx;
    GameObject* box = fx.engine.createObject("Box");
    GameObject* lid = fx.engine.createObject("Lid", box);
    GameObject* knob = fx.engine.createObject("Knob", lid);
    GameObject* glow = fx.engine.createObject("Glow", box);
    auto* tint = knob->add<Tinted>();
    auto* sprite = glow->add<SpriteRenderer>();
    // The channels differ on purpose: with a white sprite, a curve that reset blue while fading
    // alpha would go unnoticed.
    sprite->setColor({0.2f, 0.4f, 0.6f, 1});
    fx.animate(box, clipOf(R"({"curves": [
        {"path": "Lid", "property": "rotation", "keys": [[0, 0], [1, 90]]},
        {"path": "Lid", "property": "scale", "keys": [[0, 1], [1, 2]]},
        {"path": "Lid/Knob", "property": "position.y", "keys": [[0, 0], [1, 4]]},
        {"path": "Lid/Knob", "property": "color.r", "keys": [[0, 1], [1, 0]]},
        {"path": "Glow", "property": "color.a", "keys": [[0, 1], [1, 0]]},
        {"path": "Glow", "property": "active", "keys": [[0, 1], [0.75, 0]]},
        {"path": "Nobody", "property": "rotation", "keys": [[0, 5]]}]})"));
    fx.frames(31); // the first frame has no time; 30 more are half a second
    EXPECT_NEAR(lid->localRotation(), 45, 1e-3f);
    EXPECT_NEAR(lid->localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(lid->localScale().y, 1.5f, 1e-4f);
    EXPECT_NEAR(knob->localPosition().y, 2, 1e-4f);
    EXPECT_NEAR(tint->color.r, 0.5f, 1e-4f);
    EXPECT_EQ(tint->color.g, 1);
    EXPECT_NEAR(sprite->color().a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(sprite->color().b, 0.6f);
    // On a straight line from 1 to 0 the value would be a third by now, yet the object is still
    // active.
    EXPECT_TRUE(glow->activeSelf());
    // That makes 46 frames with time, about 0.767 s, just past the key at 0.75 s that switches the
    // object off.
    fx.frames(16);
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_EQ(box->localRotation(), 0); // the missing path changed nothing else
}

TEST(AnimationClips, AtPathsReachIntoTheSceneByNameAndSkipWhatIsNotThere) {
    AnimFixture fx;
    GameObject* can = fx.engine.createObject("Can");
    GameObject* grass = fx.engine.createObject("Grass");
    GameObject* flames = fx.engine.createObject("Flames", grass);
    GameObject* ash = fx.engine.createObject("Ash");
    ash->setActive(false);
    // The at sign starts the search in the scene instead of below the animated object, and the
    // rest of the path goes down through children. The last two paths fail at different steps: a
    // missing child and a missing root.
    fx.animate(can, clipOf(R"({"curves": [
        {"path": "@Grass/Flames", "property": "scale", "keys": [[0, 1], [1, 0]]},
        {"path": "@Grass", "property": "position.x", "keys": [[0, 0], [1, 4]]},
        {"path": "@Ash", "property": "position.x", "keys": [[0, 0], [1, 4]]},
        {"path": "@Grass/Nothing", "property": "rotation", "keys": [[0, 5]]},
        {"path": "@Nobody", "property": "rotation", "keys": [[0, 5]]}]})"));
    fx.frames(31);
    EXPECT_NEAR(flames->localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(grass->localPosition().x, 2, 1e-4f);
    EXPECT_EQ(ash->localPosition().x, 0) << "an inactive object is not found by its name";
    // A path that leads nowhere must not fall back to the animated object or to the part of the
    // path that was found.
    EXPECT_EQ(can->localRotation(), 0);
    EXPECT_EQ(grass->localRotation(), 0);
    EXPECT_TRUE(fx.warnings().empty()) << "a curve whose object is missing is skipped quietly";
}

TEST(Animators, SwitchedOffMidClipFreezesAndResumesWhereItWas) {
    AnimFixture fx;
    GameObject* obj = fx.engine.createObject("Mover");
    Animator* a = fx.animate(obj, clipOf(kSlide));
    fx.frames(31);
    EXPECT_NEAR(obj->localPosition().x, 5, 1e-3f);
    a->setEnabled(false);
    fx.frames(30);
    EXPECT_NEAR(obj->localPosition().x, 5, 1e-3f);
    EXPECT_NEAR(a->stateTime(), 0.5f, 1e-4f);
    // Deactivating the object freezes it the same way.
    a->setEnabled(true);
    // These 6 frames and the 9 after reactivation add 0.25 s to the 0.5 s already played, which
    // gives x = 7.5. The 60 frames spent switched off count for nothing, and resuming costs no
    // frame.
    fx.frames(6);
    obj->setActive(false);
    fx.frames(30);
    obj->setActive(true);
    fx.frames(9);
    EXPECT_NEAR(obj->localPosition().x, 7.5f, 1e-3f);
    fx.frames(60);
    EXPECT_NEAR(obj->localPosition().x, 10, 1e-4f);
    EXPECT_TRUE(a->finished());
    // A finished clip lets scripts move the object again.
    obj->setLocalPosition({3, 0, 0});
    // Had the clip gone on writing its last value, x would be back at 10.
    fx.frames(2);
    EXPECT_EQ(obj->localPosition().x, 3);
}

TEST(Animators, LoopingClipsWrapAndOnceClipsStopAtTheirEnd) {
    AnimFixture fx;
    GameObject* looping = fx.engine.createObject("Looping");
    GameObject* once = fx.engine.createObject("Once");
    fx.animate(looping, clipOf(R"({"loop": true, "length": 1,
        "curves": [{"property": "position.x", "keys": [[0, 0], [1, 10]]}]})"));
    fx.animate(once, clipOf(kSlide));
    // The looping clip wraps to 0.25 s and stands at 2.5, while the other one holds its last key.
    fx.frames(1 + 75); // 1.25 s
    EXPECT_NEAR(looping->localPosition().x, 2.5f, 1e-3f);
    EXPECT_NEAR(once->localPosition().x, 10, 1e-4f);
}

TEST(Animators, ControllerTakenAwayAndGivenBackStartsFromTheDefaultState) {
    AnimFixture fx;
    // The clips go in first, because the controller below refers to them by name.
    fx.system->library().addClip(clipOf(kSlide, "Box/Slide"));
    fx.system->library().addClip(
        clipOf(R"({"curves": [{"property": "rotation", "keys": [[0, 0], [1, 90]]}]})", "Box/Turn"));
    auto ctl = fx.controllerOf(R"({"default": "Slide",
        "states": [{"name": "Slide", "clip": "Box/Slide"}, {"name": "Turn", "clip": "Box/Turn"}],
        "transitions": [{"from": "Slide", "trigger": "Go", "to": "Turn"}]})");
    GameObject* obj = fx.engine.createObject("Box");
    auto* a = obj->add<Animator>();
    a->setController(ctl);
    fx.frames(31);
    a->setTrigger("Go");
    fx.frames(31);
    EXPECT_EQ(a->stateName(), "Turn");
    a->setController(nullptr);
    EXPECT_EQ(a->stateName(), "");
    // Read after the controller is gone, so that the following frames are compared with the pose
    // it left behind.
    const float x = obj->localPosition().x, r = obj->localRotation();
    fx.frames(10);
    EXPECT_EQ(obj->localPosition().x, x); // nothing plays without a controller
    EXPECT_EQ(obj->localRotation(), r);
    a->setTrigger("Go"); // dropped with the controller it was meant for
    a->setController(ctl);
    // The default state is entered as soon as the controller is set, without waiting for a frame.
    EXPECT_EQ(a->stateName(), "Slide");
    fx.frames(6);
    EXPECT_EQ(a->stateName(), "Slide");
    // Six frames make 0.1 s, counted from the new start: neither the earlier Slide time nor the
    // time in Turn is carried over.
    EXPECT_NEAR(a->stateTime(), 0.1f, 1e-4f);
    EXPECT_NEAR(obj->localPosition().x, 1, 1e-3f);
}

TEST(Animators, TriggersFollowTransitionsAndWaitForAStateThatUsesThem) {
    AnimFixture fx;
    // Open moves on to Opened by itself through "next" when its clip ends, and the "*" transition
    // applies whatever the current state is.
    auto ctl = fx.controllerOf(R"({"default": "Idle",
        "states": [
          {"name": "Idle", "clip": {"loop": true, "curves": [{"property": "rotation", "keys": [[0, 0]]}]}},
          {"name": "Open", "clip": {"curves": [{"property": "rotation", "keys": [[0, 0], [0.5, 90]]}]},
           "next": "Opened"},
          {"name": "Opened", "clip": {"loop": true, "curves": [{"property": "rotation", "keys": [[0, 90]]}]}},
          {"name": "Closed", "clip": {"curves": [{"property": "rotation", "keys": [[0, -10]]}]}}],
        "transitions": [
          {"from": "Idle", "trigger": "OpenBox", "to": "Open"},
          {"from": "Opened", "trigger": "Close", "to": "Closed"},
          {"from": "*", "trigger": "Reset", "to": "Idle"}]})");
    GameObject* box = fx.engine.createObject("Box");
    auto* a = box->add<Animator>();
    a->setController(ctl);
    fx.frames(2);
    EXPECT_EQ(a->stateName(), "Idle");
    a->setTrigger("Close"); // no transition from Idle uses it: it waits
    fx.frames(5);
    EXPECT_EQ(a->stateName(), "Idle");
    a->setTrigger("OpenBox");
    fx.frames(1);
    EXPECT_EQ(a->stateName(), "Open");
    fx.frames(14); // the frame that changes state already plays a frame of the new clip
    EXPECT_NEAR(box->localRotation(), 45, 1e-3f);
    fx.frames(16); // the clip ends and the state moves on; the waiting trigger then fires
    // Open needs 30 frames for its 0.5 s and has had 1 + 14 + 16 = 31. The Close trigger set back
    // in Idle has been kept through two state changes.
    EXPECT_EQ(a->stateName(), "Closed");
    EXPECT_EQ(box->localRotation(), -10);
    a->setTrigger("Reset");
    fx.frames(1);
    EXPECT_EQ(a->stateName(), "Idle");
    // Scene bindings and delayed calls reach the same operations by name.
    const auto* cls = fx.engine.registry().find("Animator");
    ASSERT_NE(cls, nullptr);
    FieldValue arg{std::string("OpenBox")};
    cls->operation("setTrigger")->call(*a, &arg);
    // The operation just sets the trigger; the state changes when a frame runs.
    fx.frames(1);
    EXPECT_EQ(a->stateName(), "Open");
}

TEST(Animators, ABrokenClipFileIsReportedOnceAndPlaysNothing) {
    AnimFixture fx;
    // The process id keeps test runs that go on at the same time out of each other's folders.
    const auto dir = std::filesystem::temp_directory_path() / ("woolly-anims-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Door");
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // library reads it. This one is valid JSON with an unknown property, while the next breaks off
    // on its second line; hence one error names a JSON path and the other a line.
    std::ofstream(dir / "Door" / "Swing.json")
        << "{\"curves\": [\n  {\"property\": \"spin\", \"keys\": [[0, 1]]}]}";
    std::ofstream(dir / "Door" / "Torn.json") << "{\"curves\": [\n  {\"property\": ";
    fx.system->library().setFolder(dir);
    std::vector<GameObject*> doors;
    // Two doors share the same broken clip, so four doors must give three warnings.
    for (const char* name : {"Door/Swing", "Door/Swing", "Door/Torn", "Door/Missing"}) {
        GameObject* d = fx.engine.createObject("Door");
        d->add<Animator>()->controllerName = name;
        doors.push_back(d);
    }
    fx.frames(3);
    const auto warns = fx.warnings();
    ASSERT_EQ(warns.size(), 3u);
    EXPECT_NE(warns[0].find("anims/Door/Swing.json: /curves/0/property"), std::string::npos) << warns[0];
    EXPECT_NE(warns[1].find("anims/Door/Torn.json:2:"), std::string::npos) << warns[1];
    // The warnings are read as written in the JSON trace, where quotes inside a text carry a
    // backslash.
    EXPECT_NE(warns[2].find("no animation named \\\"Door/Missing\\\""), std::string::npos) << warns[2];
    for (GameObject* d : doors)
        EXPECT_EQ(d->get<Animator>()->stateName(), "");
    // A check of the whole folder names the same two files.
    const auto problems = fx.system->library().checkAll();
    // The missing animation has no file, so a check of the folder cannot list it.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].rfind("anims/Door/Swing.json: ", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("anims/Door/Torn.json:2:", 0), 0u) << problems[1];
    std::filesystem::remove_all(dir);
}

TEST(AnimationClips, TheShippedClipsAndControllersLoad) {
    AnimationLibrary library;
    library.setFolder(std::filesystem::path(WOOLLY_ASSET_DIR) / "anims");
    // Without this a wrong or empty folder would pass, since no files means no problems.
    EXPECT_FALSE(library.names().empty());
    for (const std::string& problem : library.checkAll())
        ADD_FAILURE() << problem;
}
