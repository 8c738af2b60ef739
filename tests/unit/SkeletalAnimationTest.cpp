// Skeletal figures: tracks, holding, speed, overrides between tracks, curves, part colours and
// skins, and the deferred `anim` trace line.
#include "platform/skeletal/SkeletalAnimation.h"

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalClasses.h"
#include "platform/skeletal/SkeletalSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace woolly;

namespace {

// A small figure: a body with a head. "nod" turns the head, "hop" lifts the body and tips
// the head, "blink" hides the eye and reddens the wool, "curves" keys the three curves. The
// coal skin blackens the wool and shows the bow.
const char* kFigure = R"({
  "palette": {"wool": "#ffffff", "face": "#000000"},
  "skins": {"snow": {}, "coal": {"wool": "#000000", "show": ["bow"]}},
  "defaultSkin": "snow",
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "position": [0, 1]},
    {"name": "head", "parent": "body", "position": [1, 0.5], "rotation": 10, "scale": 2}
  ],
  "parts": [
    {"name": "wool", "bone": "body", "sprite": "puff", "color": "wool"},
    {"name": "eye", "bone": "head", "sprite": "dot", "color": "face", "position": [0.2, 0.1]},
    {"name": "bow", "bone": "head", "sprite": "dot", "visible": false}
  ],
  "animations": {
    "nod": {"duration": 1, "bones": {"head": {"rotate": [[0, 0], [1, 20]]}}},
    "hop": {"duration": 0.5, "bones": {
      "body": {"translate": [[0, [0, 0]], [0.5, [0, 2]]]},
      "head": {"rotate": [[0, -30]]}}},
    "grow": {"duration": 1, "bones": {"head": {"scale": [[0, 1], [1, [2, 3]]]}}},
    "blink": {"duration": 1, "parts": {
      "eye": {"visible": [[0, true], [0.5, false]]},
      "wool": {"color": [[0, "wool"], [1, "#ff0000"]]}}},
    "curves": {"duration": 1, "bones": {
      "root": {"rotate": [[0, 0, "stepped"], [1, 10]]},
      "body": {"rotate": [[0, 0, "smooth"], [1, 10]]},
      "head": {"rotate": [[0, 0], [1, 10]]}}}
  }
})";

// Sets animations from inside the frame phases, the way game operations do.
struct Setter : Script {
    // Each callback runs once. It is taken out of its field before the call, so a callback may put
    // a successor into the same field while it runs, and that one waits for the next step.
    std::function<void(Setter&)> onFrameDo, onFixedDo;
    void onFrame() override {
        if (onFrameDo) std::exchange(onFrameDo, nullptr)(*this);
    }
    void onFixedStep() override {
        if (onFixedDo) std::exchange(onFixedDo, nullptr)(*this);
    }
};

// Gives each test a fresh engine with its trace on, the rig above loaded under the name "figure",
// and one figure wearing it on the object "Sheep1".
struct SkeletalFixture : ::testing::Test {
    Engine engine{EngineSettings{}};
    // Both pointers are borrowed: the engine takes over the system, and the figure's object keeps
    // the component.
    SkeletalSystem* system = nullptr;
    SkeletalAnimation* figure = nullptr;

    // The order matters. The classes must be registered before the registry can make the
    // component, and the rig must be loaded before a figure is attached, because attaching builds
    // the bones at once.
    SkeletalFixture() {
        engine.trace().setEnabled(true);
        registerSkeletalClasses(engine.registry());
        // The rig folder deliberately does not exist. The rig comes from text, so the tests read
        // no files, and a rig that was not added this way fails to load.
        system = engine.addSystem(std::make_unique<SkeletalSystem>("/nonexistent"));
        std::string error;
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return from the
        // function and cannot be used in a constructor.
        EXPECT_TRUE(system->rigs().addFromText("figure", kFigure, &error)) << error;
        figure = makeFigure("Sheep1");
    }
    // The fields are filled in before the component is attached, since attaching reads them to
    // build the skeleton. The raw pointer stays good after the local share is gone only as long as
    // the object holds the component.
    SkeletalAnimation* makeFigure(const std::string& name, const std::string& skin = "") {
        GameObject* obj = engine.createObject(name);
        auto c = std::static_pointer_cast<SkeletalAnimation>(engine.registry().make("SkeletalAnimation"));
        c->RigName = "figure";
        c->Skin = skin;
        obj->addComponent(c);
        return c.get();
    }
    float headRotation() { return figure->boneObject("head")->localRotation(); }
    // Runs frames of exactly `dt` seconds; the first frame of a run has no duration.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i)
            engine.advanceFrame(dt);
    }
    // Returns the raw trace lines of one event kind, in the order written. The tests then search
    // them for fragments of JSON.
    std::vector<std::string> lines(const std::string& ev) {
        std::vector<std::string> out;
        for (const auto& l : engine.trace().lines())
            if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(l);
        return out;
    }
    // The events from the trace in order, with the anim and log lines' names.
    std::vector<std::string> story() {
        std::vector<std::string> out;
        for (const auto& l : engine.trace().lines()) {
            // Reads a string value out of a trace line. The 4 counts the punctuation around the
            // key: in "ev":"anim" the value starts 2 + 4 = 6 characters after the match. Numbers
            // and absent keys give an empty string.
            auto field = [&](const std::string& key) {
                auto at = l.find("\"" + key + "\":\"");
                if (at == std::string::npos) return std::string();
                at += key.size() + 4;
                return l.substr(at, l.find('"', at) - at);
            };
            const std::string ev = field("ev");
            if (ev == "anim") out.push_back("anim " + field("name"));
            if (ev == "log") out.push_back("log " + field("text"));
        }
        return out;
    }
};

} // namespace

// The skeleton has to come last because other code finds an object's own children by index, such
// as an accessory at child 0. Inserting it earlier would shift them.
TEST_F(SkeletalFixture, BuildsOneObjectPerBoneAndPartAfterTheObjectsOwnChildren) {
    GameObject* obj = engine.createObject("Sheep2");
    engine.createObject("Shadow", obj);
    engine.createObject("Dust", obj);
    auto c = std::static_pointer_cast<SkeletalAnimation>(engine.registry().make("SkeletalAnimation"));
    c->RigName = "figure";
    obj->addComponent(c);
    ASSERT_EQ(obj->childCount(), 3u);
    EXPECT_EQ(obj->childAt(0)->name(), "Shadow");
    EXPECT_EQ(obj->childAt(1)->name(), "Dust");
    EXPECT_EQ(obj->childAt(2)->name(), "Skeleton");
    // Bones nest as their parents do in the rig, and a part hangs under its bone, so it moves with
    // every bone above it.
    GameObject* eye = obj->findPath("Skeleton/root/body/head/eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye, c->partObject("eye"));
    EXPECT_FLOAT_EQ(c->boneObject("head")->localRotation(), 10);
    // A single number in the rig scales x and y alike and leaves z at 1.
    EXPECT_EQ(c->boneObject("head")->localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(eye->localPosition(), (Vec3{0.2f, 0.1f, 0}));
}

TEST_F(SkeletalFixture, ClearingForgetsEveryTrackAndTheirPoseAndSetStartsFromTheBeginning) {
    figure->setAnimation(0, "nod", true);
    figure->setAnimation(1, "hop", true);
    frames(10);
    // The first frame after a set shows the start without advancing, so ten frames play 9/60 =
    // 0.15 s. The hop rises 2 in 0.5 s, which puts the body near 1 + 0.6.
    EXPECT_GT(figure->boneObject("body")->localPosition().y, 1.0f);
    figure->clearTracks();
    figure->setAnimation(2, "nod", true);
    EXPECT_EQ(figure->animationOn(0), "");
    EXPECT_EQ(figure->animationOn(1), "");
    EXPECT_EQ(figure->animationOn(2), "nod");
    EXPECT_EQ(figure->trackTime(2), 0.0f);
    frames(1);
    // The frame of the set shows the first key; the hop's lift is gone.
    EXPECT_FLOAT_EQ(figure->boneObject("body")->localPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(headRotation(), 10);
    frames(1, 0.25);
    EXPECT_FLOAT_EQ(figure->trackTime(2), 0.25f);
    // A quarter of the nod adds 20 * 0.25 = 5 to the head's rest angle of 10.
    EXPECT_FLOAT_EQ(headRotation(), 15);
}

TEST_F(SkeletalFixture, SettingATrackAgainRestartsIt) {
    figure->setAnimation(0, "nod", true);
    frames(1);
    // Two quarter seconds after the frame of the set, which itself adds no time.
    frames(2, 0.25);
    EXPECT_FLOAT_EQ(figure->trackTime(0), 0.5f);
    // Setting the animation that is already playing is not skipped. The time is back at 0 at once,
    // before another frame runs.
    figure->setAnimation(0, "nod", false);
    EXPECT_EQ(figure->trackTime(0), 0.0f);
}

TEST_F(SkeletalFixture, ANonLoopingAnimationHoldsItsLastPoseWhileALoopingOneWraps) {
    struct Case {
        bool loop;
        float time;     // track time after 1.25 s
        float rotation; // head: rest 10 plus the nod
    };
    // Five frames of 0.25 s make 1.25 s. Without looping the time stops at the duration, 1, and
    // the head at 10 + 20 = 30. With looping it wraps to 0.25, and the head is at 10 + 5 = 15.
    // Quarters are exact in binary, so no rounding builds up.
    for (const Case c : {Case{false, 1.0f, 30.0f}, Case{true, 0.25f, 15.0f}}) {
        figure->clearTracks();
        figure->setAnimation(0, "nod", c.loop);
        frames(1);
        frames(5, 0.25);
        EXPECT_FLOAT_EQ(figure->trackTime(0), c.time) << "loop " << c.loop;
        EXPECT_FLOAT_EQ(headRotation(), c.rotation) << "loop " << c.loop;
        // One more second is exactly one more round of the nod, so the looping case must land on
        // the same angle again.
        frames(4, 0.25);
        // Held: nothing moves any more; wrapping: the same point one second later.
        EXPECT_FLOAT_EQ(headRotation(), c.rotation) << "loop " << c.loop;
    }
}

// The 0.25 s played is multiplied by the speed. At 1.7 the track stands at 0.425 and the head at
// 10 + 8.5 = 18.5; at 0 the first key stays. The comparison is loose because 1.7 has no exact
// float.
TEST_F(SkeletalFixture, PlaybackSpeedScalesTheFrameTime) {
    for (const float speed : {0.5f, 1.0f, 1.7f, 2.0f, 0.0f}) {
        figure->clearTracks();
        figure->setSpeed(speed);
        EXPECT_EQ(figure->speed(), speed);
        figure->setAnimation(0, "nod", false);
        frames(1);
        frames(2, 0.125);
        EXPECT_NEAR(figure->trackTime(0), std::fmin(1.0f, 0.25f * speed), 1e-5) << "speed " << speed;
        EXPECT_NEAR(headRotation(), 10 + 20 * std::fmin(1.0f, 0.25f * speed), 1e-4) << "speed " << speed;
    }
}

TEST_F(SkeletalFixture, PausedOrHiddenFiguresDoNotMove) {
    figure->setAnimation(0, "nod", false);
    // Uses up the frame that shows the first key without advancing. Otherwise a time of 0 below
    // would prove nothing about pausing or hiding.
    frames(1);
    engine.setPaused(true);
    frames(3, 0.25);
    EXPECT_EQ(figure->trackTime(0), 0.0f);
    engine.setPaused(false);
    figure->object().setActive(false);
    frames(3, 0.25);
    EXPECT_EQ(figure->trackTime(0), 0.0f);
    figure->object().setActive(true);
    frames(1, 0.25);
    // Just the one visible frame counts. The time spent paused and hidden is not caught up
    // afterwards.
    EXPECT_FLOAT_EQ(figure->trackTime(0), 0.25f);
}

// Tracks are laid over each other channel by channel, from the lowest number to the highest, so a
// higher track replaces just the channels it has keys for.
TEST_F(SkeletalFixture, AHigherTrackOverridesTheChannelsItKeysAndLeavesTheOthers) {
    struct Case {
        const char* low;
        const char* high;
        float head;  // rotation after 0.5 s
        float bodyY; // lift after 0.5 s (only the hop keys it)
    };
    // Half a second is halfway through the nod (+10) and the end of the hop, whose lift of 2 on a
    // rest height of 1 gives 3. The hop has a single head key at time 0, so its -30 holds
    // throughout. Rotation keys add to the rest angle of 10.
    const Case cases[] = {
        {"nod", "hop", 10 - 30, 3},   // the hop keys the head: it wins over the nod
        {"hop", "nod", 10 + 10, 3},   // the nod keys only the head: the hop's lift stays
        {"hop", "blink", 10 - 30, 3}, // a track keying no bone changes no bone
    };
    for (const Case& c : cases) {
        figure->clearTracks();
        figure->setAnimation(0, c.low, false);
        // Tracks 0 and 5 leave a gap between them, so the unused numbers must not matter.
        figure->setAnimation(5, c.high, false);
        frames(1);
        frames(2, 0.25);
        EXPECT_FLOAT_EQ(headRotation(), c.head) << c.low << " under " << c.high;
        EXPECT_FLOAT_EQ(figure->boneObject("body")->localPosition().y, c.bodyY)
            << c.low << " under " << c.high;
    }
    // Track order, not the order of setting, decides.
    figure->clearTracks();
    figure->setAnimation(5, "nod", false);
    figure->setAnimation(0, "hop", false);
    frames(1);
    frames(2, 0.25);
    // The nod on track 5 wins, 10 + 10, although the hop was set after it. Had the later set won,
    // the head would be at -20.
    EXPECT_FLOAT_EQ(headRotation(), 20);
}

// The curve is named on the key where a stretch begins and shapes the way to the next key; a key
// without a name is linear.
TEST_F(SkeletalFixture, CurvesShapeTheWayBetweenKeys) {
    figure->setAnimation(0, "curves", false);
    frames(1);
    frames(1, 0.25);
    EXPECT_FLOAT_EQ(figure->boneObject("root")->localRotation(), 0);               // stepped
    // The smooth curve is 3t² - 2t³, which at t = 0.25 is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(figure->boneObject("body")->localRotation(), 10 * 0.15625f);   // smooth
    EXPECT_FLOAT_EQ(figure->boneObject("head")->localRotation(), 10 + 10 * 0.25f); // linear
    // On to exactly 1 s. The stepped bone has held 0 all the way and jumps to 10 when its second
    // key is reached.
    frames(3, 0.25);
    EXPECT_FLOAT_EQ(figure->boneObject("root")->localRotation(), 10);
    EXPECT_FLOAT_EQ(figure->boneObject("body")->localRotation(), 10);
}

TEST_F(SkeletalFixture, ScaleKeysMultiplyTheRestScale) {
    figure->setAnimation(0, "grow", false);
    frames(1);
    frames(2, 0.25);
    // Halfway, the keys give 1.5 across and 2 up, as a plain 1 stands for both axes. Multiplied by
    // the rest scale of 2 that is 3 and 4. If keys replaced the rest scale, it would be 1.5 and 2.
    EXPECT_EQ(figure->boneObject("head")->localScale(), (Vec3{2 * 1.5f, 2 * 2.0f, 1}));
}

// The first wool key names a palette entry, which the skin may recolour, while the second is a
// fixed red. Halfway from white to red is (1, 0.5, 0.5), and from the coal skin's black it is
// (0.5, 0, 0).
TEST_F(SkeletalFixture, PartKeysSetVisibilityAndBlendColoursThroughTheSkin) {
    struct Case {
        const char* skin;
        Color woolAtHalf;
        bool bow;
    };
    // An empty skin name means the rig's default skin, so the first two cases must look the same.
    const Case cases[] = {{"", {1, 0.5f, 0.5f, 1}, false},
                          {"snow", {1, 0.5f, 0.5f, 1}, false},
                          {"coal", {0.5f, 0, 0, 1}, true}};
    for (const Case& c : cases) {
        figure->setSkin(c.skin);
        // Checked before a frame has run: setSkin changes the parts' visibility at once.
        EXPECT_EQ(figure->partVisible("bow"), c.bow) << c.skin;
        figure->clearTracks();
        figure->setAnimation(0, "blink", false);
        frames(1);
        EXPECT_TRUE(figure->partVisible("eye"));
        // Lands exactly on the key at 0.5 s. A visibility key takes effect at its own time and
        // does not blend.
        frames(2, 0.25);
        EXPECT_FALSE(figure->partVisible("eye")) << c.skin;
        EXPECT_EQ(figure->partColor("wool"), c.woolAtHalf) << c.skin;
        EXPECT_EQ(figure->partColor("eye"), (Color{0, 0, 0, 1})) << c.skin;
        figure->clearTracks();
        frames(1);
        // With no track left to key it, the eye returns to the visibility the rig gives it, not to
        // the last keyed one.
        EXPECT_TRUE(figure->partVisible("eye"));
    }
}

// The skin may be written straight into the scene field: the next pose wears it.
TEST_F(SkeletalFixture, ASkinWrittenIntoItsFieldShowsAtTheNextPose) {
    // No animation is set anywhere in this test: a figure with no tracks is still posed every
    // frame, and that is when the field is read.
    frames(1);
    EXPECT_EQ(figure->partColor("wool"), (Color{1, 1, 1, 1}));
    EXPECT_FALSE(figure->partVisible("bow"));
    figure->Skin = "coal";
    frames(1);
    EXPECT_EQ(figure->partColor("wool"), (Color{0, 0, 0, 1}));
    EXPECT_TRUE(figure->partVisible("bow"));
    // Emptying the field brings back the default skin instead of keeping the last one worn, so the
    // bow the coal skin showed is hidden again.
    figure->Skin = "";
    frames(1);
    EXPECT_EQ(figure->partColor("wool"), (Color{1, 1, 1, 1}));
    EXPECT_FALSE(figure->partVisible("bow"));
}

TEST_F(SkeletalFixture, EachPartDrawsItsSpriteInRigOrderWithItsColourAndVisibility) {
    GameObject* obj = engine.createObject("Sheep3");
    auto c = std::static_pointer_cast<SkeletalAnimation>(engine.registry().make("SkeletalAnimation"));
    c->RigName = "figure";
    c->Skin = "coal";
    // The sorting order of the first part. The following parts count up from it in rig order, so
    // the wool gets 20 and the eye 21.
    c->SortingOrder = 20;
    obj->addComponent(c);
    auto* wool = c->partObject("wool")->get<SpriteRenderer>();
    auto* eye = c->partObject("eye")->get<SpriteRenderer>();
    ASSERT_TRUE(wool && eye);
    EXPECT_EQ(wool->sprite().name, "puff");
    EXPECT_EQ(eye->sprite().name, "dot");
    EXPECT_EQ(wool->sortingOrder(), 20);
    EXPECT_EQ(eye->sortingOrder(), 21);
    EXPECT_TRUE(c->partObject("bow")->get<SpriteRenderer>()->enabled()); // the coal skin shows it
    EXPECT_EQ(wool->color(), (Color{0, 0, 0, 1}));                       // the coal skin's wool
    c->setAnimation(0, "blink", false);
    frames(1);
    frames(2, 0.25);
    EXPECT_FALSE(eye->enabled());
    // Halfway from the coal skin's black to the key's red. The renderer has to receive the blended
    // colour, not just the figure's own record of it.
    EXPECT_EQ(wool->color(), (Color{0.5f, 0, 0, 1}));
    c->clearTracks();
    frames(1);
    EXPECT_TRUE(eye->enabled());
}

TEST_F(SkeletalFixture, InACanvasTheUiDrawsThePartsInRigOrderWhereThePartsAre) {
    SpriteLibrary sprites;
    for (const char* name : {"puff", "dot"}) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        sprites.add(s);
    }
    Renderer::of(engine).setSprites(&sprites);
    UISystem& ui = UISystem::of(engine);
    GameObject* canvas = engine.createObject("GameUI");
    // The canvas is there before the figure is attached, because the kind of parts built depends
    // on it: under a canvas they get no SpriteRenderer and are drawn by the UI.
    canvas->add<Canvas>();
    GameObject* obj = engine.createObject("PopupSheep", canvas);
    obj->setLocalPosition({300, 200, 0});
    // Turns rig units into canvas units. The head's offset of 1 from the body becomes 100, so wool
    // and eye lie far apart and a swapped order could not pass the 0.01 tolerance below.
    obj->setLocalScale({100, 100, 1});
    auto c = std::static_pointer_cast<SkeletalAnimation>(engine.registry().make("SkeletalAnimation"));
    c->RigName = "figure";
    obj->addComponent(c);
    EXPECT_TRUE(c->inCanvas());
    EXPECT_EQ(c->partObject("wool")->get<SpriteRenderer>(), nullptr);
    // The mean of a command's corners, which for these sprites is the point where the part stands.
    auto centre = [](const DrawCommand& d) {
        Vec2 sum{};
        for (const auto& v : d.vertices)
            sum = sum + v.position;
        return sum * (1.0f / static_cast<float>(d.vertices.size()));
    };
    c->setAnimation(0, "blink", false);
    frames(1);
    DrawList list;
    ui.collect(engine, list);
    // The rig has three parts, but the default skin leaves the bow hidden, so two are drawn.
    ASSERT_EQ(list.commands().size(), 2u);
    const char* order[] = {"wool", "eye"};
    for (std::size_t i = 0; i < 2; ++i) {
        const DrawCommand& d = list.commands()[i];
        EXPECT_EQ(d.space, DrawSpace::Screen);
        const Vec3 at = c->partObject(order[i])->position();
        EXPECT_NEAR(centre(d).x, at.x, 1e-2) << order[i];
        EXPECT_NEAR(centre(d).y, at.y, 1e-2) << order[i];
    }
    // Hidden parts are not drawn.
    frames(2, 0.25);
    // Emptied so that the next count covers this frame alone. At 0.5 s the blink hides the eye,
    // and the wool is left.
    list.clear();
    ui.collect(engine, list);
    EXPECT_EQ(list.commands().size(), 1u);
}

TEST_F(SkeletalFixture, UnknownNamesWarnAndChangeNothing) {
    figure->setAnimation(0, "nod", true);
    // Writes the line of the valid set now. After this, a pending line could come only from one of
    // the refused calls below.
    figure->flushAnimTrace();
    figure->setAnimation(0, "nope", false);
    // The hop does exist, so the track number is the one reason to refuse this call.
    figure->setAnimation(-1, "hop", false);
    figure->setSkin("plaid");
    EXPECT_EQ(figure->animationOn(0), "nod");
    EXPECT_FALSE(figure->animTracePending());
    frames(2);
    const auto warns = lines("warn");
    ASSERT_EQ(warns.size(), 3u);
    // The trace is JSON, so quotes inside a message are escaped and the searched text needs the
    // backslashes too.
    EXPECT_NE(warns[0].find("has no animation \\\"nope\\\""), std::string::npos) << warns[0];
    EXPECT_NE(warns[1].find("no track -1"), std::string::npos) << warns[1];
    EXPECT_NE(warns[2].find("no skin \\\"plaid\\\""), std::string::npos) << warns[2];
    EXPECT_EQ(lines("anim").size(), 1u);
}

TEST_F(SkeletalFixture, AFigureWithoutAUsableRigReportsOnceAndWarnsOnSets) {
    GameObject* obj = engine.createObject("Ghost2");
    auto c = std::static_pointer_cast<SkeletalAnimation>(engine.registry().make("SkeletalAnimation"));
    c->RigName = "missing";
    obj->addComponent(c);
    c->setAnimation(0, "nod", true);
    // Asking for the rig again adds no warning: the count below is one for the missing file, from
    // attaching, and one for the refused set.
    EXPECT_EQ(c->rig(), nullptr);
    const auto warns = lines("warn");
    ASSERT_EQ(warns.size(), 2u);
    EXPECT_NE(warns[0].find("missing.json: no such rig file"), std::string::npos) << warns[0];
    EXPECT_NE(warns[1].find("no rig to play"), std::string::npos) << warns[1];
    frames(2);
    EXPECT_TRUE(lines("anim").empty());
}

TEST_F(SkeletalFixture, TheAnimLineCarriesTheSetAndTheSpeedAtTheFlush) {
    figure->clearTracks();
    figure->setAnimation(3, "hop", true);
    // The speed is changed after the set on purpose. The line is held back until the flush and
    // must carry 2, the speed at that moment.
    figure->setSpeed(2);
    EXPECT_TRUE(lines("anim").empty());
    figure->flushAnimTrace();
    figure->flushAnimTrace(); // a second flush writes nothing more
    const auto anim = lines("anim");
    ASSERT_EQ(anim.size(), 1u);
    // The closing brace is part of the match. It proves that the speed is the last field and is
    // written as a plain 2.
    EXPECT_NE(anim[0].find(R"("ev":"anim","object":"Sheep1","track":3,"name":"hop","loop":true,"speed":2})"),
              std::string::npos)
        << anim[0];
}

TEST_F(SkeletalFixture, EverySetOfOneOperationGetsItsLineInOrder) {
    SkeletalAnimation* other = makeFigure("Fox");
    figure->setAnimation(0, "nod", false);
    other->setAnimation(1, "hop", true);
    figure->setAnimation(2, "blink", false);
    // Comes after both of this figure's sets, so both lines must show 1.5. The fox keeps 1,
    // because the speed belongs to each figure.
    figure->setSpeed(1.5f);
    frames(1);
    const auto anim = lines("anim");
    ASSERT_EQ(anim.size(), 3u);
    // Figures in the order they were first set, each figure's sets in order.
    EXPECT_NE(anim[0].find(R"("object":"Sheep1","track":0,"name":"nod","loop":false,"speed":1.5)"),
              std::string::npos);
    EXPECT_NE(anim[1].find(R"("object":"Sheep1","track":2,"name":"blink","loop":false,"speed":1.5)"),
              std::string::npos);
    EXPECT_NE(anim[2].find(R"("object":"Fox","track":1,"name":"hop","loop":true,"speed":1})"),
              std::string::npos);
}

TEST_F(SkeletalFixture, UnflushedLinesAreWrittenAtTheEndOfThePhaseTheSetCameIn) {
    GameObject* obj = engine.createObject("Director");
    auto* s = obj->add<Setter>();
    frames(1);
    // A set in a frame step: written before the late step, after that frame's steps.
    s->onFrameDo = [&](Setter& self) {
        figure->setAnimation(0, "nod", true);
        figure->setSpeed(2);
        self.engine().log("frame step done");
    };
    frames(1);
    // The set came before the log call, yet its line comes after it: an unflushed line waits for
    // the end of the phase.
    EXPECT_EQ(story(), (std::vector<std::string>{"log frame step done", "anim nod"}));
    EXPECT_NE(lines("anim")[0].find("\"speed\":2"), std::string::npos);
    // A flush inside the operation puts the line where the operation ends.
    s->onFrameDo = [&](Setter& self) {
        figure->setAnimation(1, "hop", false);
        figure->flushAnimTrace();
        self.engine().log("after flush");
    };
    frames(1);
    EXPECT_EQ(story(),
              (std::vector<std::string>{"log frame step done", "anim nod", "anim hop", "log after flush"}));
    // A set in a fixed step: written at the end of that step, before the next one runs.
    s->onFixedDo = [&](Setter& self) {
        figure->setAnimation(2, "blink", false);
        // Installed while the first callback is still running, so it fires in the next fixed step.
        // Its log line shows that the waiting line was written between the two steps.
        self.onFixedDo = [](Setter& me) { me.engine().log("next fixed step"); };
    };
    s->onFrameDo = [&](Setter& self) { self.engine().log("frame step"); };
    // Long enough for at least two fixed steps in one frame. They run before the frame step, as
    // the expected order shows.
    frames(1, 0.05);
    auto st = story();
    // Drops the four entries already checked above, since the trace keeps growing through the
    // test.
    st.erase(st.begin(), st.begin() + 4);
    EXPECT_EQ(st, (std::vector<std::string>{"anim blink", "log next fixed step", "log frame step"}));
}

TEST_F(SkeletalFixture, AFigureWhoseBonesWereDestroyedKeepsGoingWithoutThem) {
    // A looping hop goes on keying the body and the head, so every later frame tries to pose bones
    // that are gone.
    figure->setAnimation(0, "hop", true);
    frames(2);
    engine.destroy(figure->object().findChild("Skeleton"));
    frames(3);
    // The lookups must give null for destroyed objects, not a stale pointer.
    EXPECT_EQ(figure->boneObject("body"), nullptr);
    EXPECT_EQ(figure->partObject("eye"), nullptr);
    // The rig outlives the objects built from it, so sets are still accepted and the tracks go on.
    figure->setAnimation(1, "nod", true);
    frames(2);
    EXPECT_EQ(figure->animationOn(1), "nod");
}

TEST_F(SkeletalFixture, AFigureDestroyedBeforeTheFlushStillWritesItsLine) {
    figure->setAnimation(0, "nod", true);
    // The set's line is still waiting at this point and must not be lost with its object. Nothing
    // below uses the figure again; just the trace is read.
    engine.destroy(&figure->object());
    frames(1);
    EXPECT_EQ(lines("anim").size(), 1u);
}

TEST_F(SkeletalFixture, AFigureSetWhileHiddenPlaysOnceShownAndKeepsWhatWasSet) {
    GameObject* obj = engine.createObject("Sheep9");
    obj->setActive(false);
    auto c = std::static_pointer_cast<SkeletalAnimation>(engine.registry().make("SkeletalAnimation"));
    c->RigName = "figure";
    c->Animation = "hop"; // the starting animation does not replace a set made before creation
    obj->addComponent(c);
    c->setAnimation(0, "nod", false);
    frames(2, 0.25);
    // Being hidden stops the playing, not the tracing: the line is written once, and the track
    // stays at 0.
    EXPECT_EQ(lines("anim").size(), 1u);
    EXPECT_EQ(c->trackTime(0), 0.0f);
    obj->setActive(true);
    frames(2, 0.25);
    EXPECT_EQ(c->animationOn(0), "nod");
    // Two frames but one step of time: the first frame after showing poses the first key, and the
    // second advances by 0.25.
    EXPECT_FLOAT_EQ(c->trackTime(0), 0.25f);
}

TEST_F(SkeletalFixture, TheStartingAnimationPlaysFromCreationWithoutATraceLine) {
    GameObject* obj = engine.createObject("Lion");
    auto c = std::static_pointer_cast<SkeletalAnimation>(engine.registry().make("SkeletalAnimation"));
    c->RigName = "figure";
    c->Animation = "nod";
    c->Loop = false;
    obj->addComponent(c);
    // The track is filled by attaching the component, before any frame has run.
    EXPECT_EQ(c->animationOn(0), "nod");
    frames(1);
    // Two seconds, twice the nod's length. Without looping the head holds 10 + 20 = 30, whereas a
    // loop would have wrapped back to 10.
    frames(8, 0.25);
    EXPECT_FLOAT_EQ(c->boneObject("head")->localRotation(), 30);
    EXPECT_TRUE(lines("anim").empty());
}
