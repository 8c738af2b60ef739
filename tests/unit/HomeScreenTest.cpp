// The home scene as shipped: the intro plays on the first showing of a run only, the level
// grid paints itself from the progress, the back key acts only with one canvas shown, the
// UI object stays one across loads, and scenery leapfrogs ahead of the camera.
#include "app/GameRegistry.h"
#include "game/home/HomeController.h"
#include "game/home/LayerManager.h"
#include "game/home/LevelController.h"
#include "game/home/UI.h"
#include "platform/PreferenceStore.h"
#include "platform/anim/AnimationSetup.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneLibrary.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace woolly;

namespace {

// Each test builds its own engine on the shipped scenes, acts on objects found by path, and judges
// the outcome from their state or from the trace, which count, logged and movedTo search from its
// first line.
struct HomeFixture {
    Engine engine{EngineSettings{}};
    SceneLibrary library{WOOLLY_ASSET_DIR};

    HomeFixture() {
        // Class-wide values outlive an engine, so without this a test could inherit the selection
        // mark or an already played intro from the one before.
        HomeController::resetClassState();
        registerGameClasses(engine.registry());
        testContent().addTo(engine.registry(), library);
        std::string error;
        EXPECT_TRUE(library.open(&error)) << error;
        engine.setScenes(&library);
        AudioSystem::install(engine, WOOLLY_ASSET_DIR);
        installAnimation(engine);
        engine.trace().setEnabled(true);
    }
    void openHome() {
        // A failed ASSERT leaves openHome only; the calling test carries on.
        ASSERT_TRUE(engine.loadSceneNow("_Home"));
        engine.advanceFrame();
    }
    void seconds(double s) {
        // Counts 60 frames a second, rounded to the nearest: 0.2 gives 12 frames and 1.35 gives
        // 81.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i)
            engine.advanceFrame();
    }
    // An object of the current scene by its path from a root, shown or not.
    GameObject* at(const std::string& root, const std::string& path = "") {
        // A root waiting to be destroyed is passed over, since it can still be listed beside its
        // replacement of the same name. The first live match decides: if the path is missing under
        // it, the result is null.
        for (const auto& r : engine.roots())
            if (r->name() == root && !r->pendingDestroy()) return path.empty() ? r.get() : r->findPath(path);
        return nullptr;
    }
    // Needs the home scene loaded, as the result of at() is used without a check.
    HomeController& home() { return *at("HomeController")->get<HomeController>(); }
    GameObject* levelButton(int n) { return at("LevelCanvas", "Panel/Grid/" + std::to_string(n)); }
    std::size_t count(const std::string& ev) {
        std::size_t n = 0;
        // The quotes around the name make the match exact, so an event whose name merely begins
        // with ev is not counted.
        for (const auto& l : engine.trace().lines())
            n += l.find("\"ev\":\"" + ev + "\"") != std::string::npos;
        return n;
    }
    bool logged(const std::string& text) {
        for (const auto& l : engine.trace().lines())
            if (l.find("\"ev\":\"log\",\"text\":\"" + text + "\"") != std::string::npos) return true;
        return false;
    }
    // The game moved (or tried to move: levels still without a scene warn) to `scene`.
    bool movedTo(const std::string& scene) {
        for (const auto& l : engine.trace().lines())
            if (l.find("\"ev\":\"scene\",\"name\":\"" + scene + "\"") != std::string::npos ||
                l.find("no scene named \\\"" + scene + "\\\"") != std::string::npos)
                return true;
        return false;
    }
};

float logoScale(HomeFixture& fx) {
    return fx.at("Title", "Logo")->localScale().x;
}

} // namespace

TEST(HomeIntro, PlaysOnTheFirstShowingOfARunAndStandsStillOnLaterOnes) {
    HomeFixture fx;
    fx.openHome();
    // 12 frames, early enough to catch the intro in motion; the next wait brings the total to
    // about 1.55 seconds, past its end.
    fx.seconds(0.2);
    EXPECT_LT(logoScale(fx), 0.5f);                                     // the logo has not popped in yet
    EXPECT_NE(fx.at("Environment", "Sheep")->localPosition().y, 5.78f); // still dropping in
    EXPECT_FALSE(fx.home().CanTakeAction);
    fx.seconds(1.35);
    EXPECT_TRUE(fx.home().CanTakeAction);
    EXPECT_FLOAT_EQ(logoScale(fx), 1); // the intro ends where the scene lays its objects out
    EXPECT_FLOAT_EQ(fx.at("Environment", "Sheep")->localPosition().y, 5.78f);
    EXPECT_FLOAT_EQ(fx.at("Environment", "CloudA")->localPosition().x, -6.4f);

    // Back from a level: the same scene again, in the same run.
    fx.engine.loadScene("_Home");
    // The requested load happens within this frame, and the new scene's own first frame is the
    // next one. That is why the lock is seen between the two calls.
    fx.engine.advanceFrame();
    EXPECT_FALSE(fx.home().CanTakeAction); // locked at creation ...
    fx.engine.advanceFrame();
    EXPECT_TRUE(fx.home().CanTakeAction); // ... and free from the first frame
    EXPECT_FALSE(fx.at("Title")->get<Animator>()->enabled());
    EXPECT_FALSE(fx.at("Environment")->get<Animator>()->enabled());
    // Checked again after a while, because an intro that had restarted would have moved these
    // objects by now.
    fx.seconds(0.3);
    EXPECT_FLOAT_EQ(logoScale(fx), 1);
    EXPECT_FLOAT_EQ(fx.at("Environment", "Sheep")->localPosition().y, 5.78f);
    EXPECT_FLOAT_EQ(fx.at("Environment", "CloudA")->localPosition().x, -6.4f);
}

TEST(LevelGrid, EachButtonIsPaintedByTheProgressEachTimeTheGridIsShown) {
    // The first level, one in the middle, the last, and 21 for everything cleared, where no button
    // is the current one.
    for (int level : {1, 7, 20, 21}) {
        HomeFixture fx;
        fx.engine.prefs().writeInt("DefaultPref", 1);
        fx.engine.prefs().writeInt("Level", level);
        fx.openHome();
        // Showing the canvas must paint the grid at once: the checks follow without a frame in
        // between.
        fx.at("LevelCanvas")->setActive(true);
        for (int n = 1; n <= 20; ++n) {
            GameObject* button = fx.levelButton(n);
            ASSERT_NE(button, nullptr) << n;
            const auto* controller = button->get<LevelController>();
            const std::string& shows = button->get<Image>()->sprite().name;
            // At Level 7, buttons 1 to 6 are yellow, 7 is green and 8 to 20 show the lock.
            const std::string expected = n > level    ? controller->LockSprite.name
                                         : n == level ? controller->GreenSprite.name
                                                      : controller->YellowSprite.name;
            EXPECT_EQ(shows, expected) << "Level " << level << ", button " << n;
            GameObject* number = button->child(0);
            // The text is expected on locked buttons too; there the number is hidden, not left
            // blank.
            EXPECT_EQ(number->get<Text>()->text(), std::to_string(n));
            EXPECT_EQ(number->activeSelf(), n <= level) << "Level " << level << ", button " << n;
        }
    }
}

TEST(LevelGrid, ATapLoadsItsLevelUnlessLockedAndMarksTheSelectionAfterTwenty) {
    struct Case {
        // The saved progress, whether level 20 is marked as crossed, the button tapped, then what
        // must follow: a load with its sound, and the selection mark.
        int level;
        bool crossed;
        int tapped;
        bool loads;
        bool marks;
    };
    const Case cases[] = {
        {1, false, 1, true, false},   {1, false, 2, false, false}, {5, false, 3, true, false},
        {5, false, 20, false, false}, {21, true, 13, true, true},  {21, true, 20, true, true},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Adds a case for each of the 20 buttons, so a single one wrongly locked after the end is
    // named in the failure.
    for (int n = 1; n <= 20; ++n)
        all.push_back({21, true, n, true, true}); // all cleared: every one plays
    for (const Case& c : all) {
        // A new fixture per case also resets the class-wide selection mark, so a true left by one
        // case cannot satisfy the next.
        HomeFixture fx;
        fx.engine.prefs().writeInt("DefaultPref", 1);
        fx.engine.prefs().writeInt("SoundPref", 1);
        fx.engine.prefs().writeInt("Level", c.level);
        if (c.crossed) fx.engine.prefs().writeString("IsCrossed20", "Yes");
        fx.openHome();
        fx.at("LevelCanvas")->setActive(true);
        fx.engine.advanceFrame(); // the buttons' first frame
        // Sounds are compared with the count just before the tap, so those made while opening the
        // scene do not matter.
        const std::size_t sounds = fx.count("sound");
        fx.levelButton(c.tapped)->get<LevelController>()->OnSelfClick();
        // The tap only asks for the scene; movedTo finds its trace line once a frame has run.
        fx.engine.advanceFrame();
        const std::string scene = "Level" + std::to_string(c.tapped);
        EXPECT_EQ(fx.movedTo(scene), c.loads) << scene << " at Level " << c.level;
        EXPECT_EQ(fx.count("sound") > sounds, c.loads) << scene << " at Level " << c.level;
        EXPECT_EQ(HomeController::IsComeFromLevelSelection, c.marks) << scene << " at Level " << c.level;
    }
}

TEST(HomePlay, ClearsTheSelectionMarkEvenWhileLockedAndDrawsFromTheRangeAfterTwenty) {
    HomeFixture fx;
    fx.engine.prefs().writeInt("DefaultPref", 1);
    fx.engine.prefs().writeInt("Level", 21);
    fx.engine.prefs().writeString("IsCrossed20", "Yes");
    fx.engine.prefs().writeInt("DisplayLevelInt", 22); // draws from levels 5 to 13
    fx.openHome();
    // Set after the fixture is built, because its constructor resets the class-wide state.
    HomeController::IsComeFromLevelSelection = true;
    // One frame into the intro, so the button is still locked. The mark must go even though no
    // level is loaded.
    fx.home().OnPlayBtn();
    EXPECT_FALSE(HomeController::IsComeFromLevelSelection);
    fx.engine.advanceFrame();
    EXPECT_FALSE(fx.engine.sceneLoadPending());
    // The single scene event is the one from openHome.
    EXPECT_EQ(fx.count("scene"), 1u); // still the home scene: locked
    // 96 frames, enough for the intro to end and the lock to lift.
    fx.seconds(1.6);
    fx.home().OnPlayBtn();
    const int drawn = fx.home().FinalInt;
    EXPECT_GE(drawn, 5);
    EXPECT_LE(drawn, 13);
    // The drawn level is recorded as used under its own number: a draw of 7 sets UsedPref7.
    EXPECT_EQ(fx.engine.prefs().readInt("UsedPref" + std::to_string(drawn)), 1);
    fx.engine.advanceFrame();
    EXPECT_TRUE(fx.movedTo("Level" + std::to_string(drawn)));
}

TEST(HomeBackKey, OnlyOneShownCanvasIsActedOn) {
    // Quits asks the engine to stop, BackHome leaves the home canvas as the one shown, and Nothing
    // keeps the canvases as they were.
    enum Outcome { Quits, BackHome, Nothing };
    struct Case {
        std::set<std::string> shown;
        Outcome outcome;
    };
    const std::vector<std::string> all = {"HomeCanvas", "StoreCanvas", "LevelCanvas", "SettingCanvas"};
    const Case cases[] = {
        {{"HomeCanvas"}, Quits},
        {{"StoreCanvas"}, BackHome},
        {{"LevelCanvas"}, BackHome},
        {{"SettingCanvas"}, BackHome},
        {{"HomeCanvas", "LevelCanvas"}, Nothing},
        {{"StoreCanvas", "SettingCanvas"}, Nothing},
        {{}, Nothing},
    };
    for (const Case& c : cases) {
        HomeFixture fx;
        fx.openHome();
        // Lets the intro finish, so that a key press without effect comes from the canvases shown
        // and not from the lock.
        fx.seconds(1.6);
        // Sets all four canvases, hiding those not named, so the case does not depend on how the
        // scene starts out.
        for (const auto& name : all)
            fx.at(name)->setActive(c.shown.count(name) > 0);
        const std::size_t sounds = fx.count("sound");
        Input::of(fx.engine).pushBackKey();
        fx.engine.advanceFrame();
        std::string label;
        for (const auto& s : c.shown)
            label += s + " ";
        EXPECT_EQ(fx.engine.quitRequested(), c.outcome == Quits) << label;
        EXPECT_EQ(fx.logged("Quit Game!"), c.outcome == Quits) << label;
        EXPECT_EQ(fx.count("sound"), sounds) << label; // the back key is silent
        for (const auto& name : all) {
            // Quitting changes no canvas either, so outside BackHome the expected state is the one
            // set up above.
            const bool expected = c.outcome == BackHome ? name == "HomeCanvas" : c.shown.count(name) > 0;
            EXPECT_EQ(fx.at(name)->activeSelf(), expected) << label << "-> " << name;
        }
    }
}

TEST(UIObject, OneSurvivesEveryLoadAndHidesItsThirdChildAtHome) {
    HomeFixture fx;
    fx.openHome();
    // A Ref can be asked whether its object is still alive, which the checks after each load rely
    // on.
    Ref<GameObject> first = fx.engine.instantiate("System/UI")->ref();
    fx.engine.advanceFrame();
    // Must stop the test on failure, since child(2) is read next.
    ASSERT_EQ(first->childCount(), 3u);
    EXPECT_FALSE(first->child(2)->activeSelf());
    fx.engine.loadScene("_TestSample");
    // Six frames, enough to carry out the load and for the third child to be shown again away from
    // home.
    fx.seconds(0.1);
    ASSERT_TRUE(first.alive());
    EXPECT_TRUE(first->child(2)->activeSelf());
    for (int visit = 0; visit < 2; ++visit) {
        fx.engine.loadScene("_Home");
        // Runs the load first, so the extra copy is made in the new home scene and not in the one
        // being left.
        fx.engine.advanceFrame();
        fx.engine.instantiate("System/UI"); // a copy made after the first one registered
        fx.seconds(0.1);
        int uis = 0;
        // A copy already marked for destruction may still be among the roots, and does not count
        // as a second UI.
        for (const auto& r : fx.engine.roots())
            uis += r->name() == "UI" && !r->pendingDestroy();
        EXPECT_EQ(uis, 1) << "visit " << visit;
        ASSERT_TRUE(first.alive());
        // Counting one UI is not enough: the survivor must be the first object and not the newer
        // copy.
        EXPECT_EQ(UI::instance.get(), first->get<UI>());
        EXPECT_EQ(first->childCount(), 3u);
        EXPECT_FALSE(first->child(2)->activeSelf());
    }
}

TEST(LayerManager, JumpsAHundredOnceTheCameraIsFiftyPast) {
    struct Case {
        float behind; // how far the piece is left of the camera
        float endsAt; // its x afterwards, the camera at 0
    };
    // 60 behind jumps from -60 to 40, while 40 behind stays. Exactly 50 stays too, so the limit is
    // strict. From -170 a single jump gives -70, which shows that a frame moves a piece by 100 at
    // most, however far back it is.
    for (const Case c : {Case{60, 40}, Case{40, -40}, Case{50, -50}, Case{170, -70}}) {
        Engine engine{EngineSettings{}};
        registerGameClasses(engine.registry());
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->add<Camera>();
        GameObject* piece = engine.createObject("Hills");
        piece->setPosition({-c.behind, 3, 20});
        piece->add<LayerManager>();
        // One frame only: the piece that ends at -70 is still more than 50 behind, so another
        // frame could move it again.
        engine.advanceFrame();
        EXPECT_FLOAT_EQ(piece->position().x, c.endsAt) << c.behind << " behind";
        EXPECT_FLOAT_EQ(piece->position().y, 3);
        EXPECT_FLOAT_EQ(piece->position().z, 20);
    }
}
