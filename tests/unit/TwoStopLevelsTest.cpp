// The option scripts of the two-stop levels (the trunk, the car and the river, the fox and the
// stone) on small stages built in the test: the objects each script looks for, nothing more,
// so that each contact and each step is one the test controls.
#include "game/levels/FoxController.h"
#include "game/levels/Level5.h"
#include "game/levels/Level6.h"
#include "game/levels/Level7.h"
#include "game/levels/Rotator.h"
#include "platform/anim/Animator.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

namespace {

// One rendered frame in seconds, the smallest step by which these tests move time on.
constexpr double frame = 1.0 / 60;

// A stop named `phase` in the test level, with the option group "Option" + phase beside it.
struct Stage {
    GameHarness g;
    GameObject* phase = nullptr;

    // The level is started and runs one frame before the stop exists, so the stop and its group
    // are added to a level already under way. The group's name must stay "Option" plus the stop's
    // name, since the flag checks look for it, as in "Option5.1".
    explicit Stage(const std::string& phaseName) {
        g.start("_TestOneStop");
        g.seconds(frame);
        phase = g.engine.createObject(phaseName);
        g.engine.createObject("Option" + phaseName);
    }
    GameObject* object(const std::string& name, GameObject* parent = nullptr, Vec3 at = {}) {
        GameObject* o = g.engine.createObject(name, parent);
        // The place is set in world coordinates, also for a child. Without an argument the object
        // lands at the world's origin, not at its parent's place.
        o->setPosition(at);
        return o;
    }
    // An inactive option under the stop; `choose` activates it as a tap on its button would.
    template <class T> T* option(const std::string& name, bool right, Vec3 at = {}) {
        GameObject* o = object(name, phase, at);
        // Made inactive before the script is added, so a test can still fill in clips and
        // references before the script has its first frame in choose.
        o->setActive(false);
        T* script = o->add<T>();
        script->IsRightOption = right;
        return script;
    }
    void choose(Script* s) {
        s->object().setActive(true);
        // This frame counts towards the script's clock. A later seconds(1.38) therefore ends near
        // 1.397 s after the choice, just short of a step due at 1.4.
        g.seconds(frame); // the option's first frame
    }
    // Counts the trace lines that hold both fragments, over the whole run of the stage and not
    // since the last call. An empty second fragment is found in every line, so leaving it out
    // tests the first alone.
    int lines(const std::string& a, const std::string& b = "") {
        int n = 0;
        for (auto& l : g.engine.trace().lines())
            n += l.find(a) != std::string::npos && l.find(b) != std::string::npos;
        return n;
    }
    // The color fragment has no closing quote, so it is matched as the beginning of the value.
    int flags(const char* color) { return lines("\"ev\":\"flag\"", std::string("\"color\":\"") + color); }
};

ParticleSystem* particles(GameObject* o) {
    auto* p = o->add<ParticleSystem>();
    p->effect = "smoke";
    // With this off, a system that emits later was started by an explicit play or by the script
    // under test.
    p->playOnStart = false;
    return p;
}

} // namespace

// Each option gets a fresh stage, as contacts add up in hitInt and trace lines pile up. Both runs
// expect the same table, so even the right option ends with a red flag once its tool breaks.
TEST(Level5Trunk, ContactsCountForEitherOptionAndTheFourthBreaksTheToolAndFails) {
    for (bool right : {false, true}) {
        Stage s("5.1");
        GameObject* trunk = s.object("trunk", nullptr, {4, 0, 0});
        trunk->add<SpriteRenderer>();
        auto* tool = s.option<Level5>("Tool", right);
        tool->HitClips = {{"hit_wood_1"}, {"hit_wood_2"}};
        tool->BreakClip = {"break_wood"};
        tool->object().add<SpriteRenderer>();
        tool->object().add<BoxCollider>();
        GameObject* pieces = s.object("Pieces", &tool->object());
        pieces->setActive(false);
        s.object("Half", pieces);
        s.choose(tool);
        auto hit = [&](const std::string& name) {
            GameObject* other = s.g.engine.tryFindByName(name);
            // The name travels in the contact as its own field beside the object looked up, so
            // "Trunk" can be reported as a name of its own to show that case matters.
            s.g.engine.sendContact(tool->object(), Contact{other, name, ""});
            s.g.seconds(frame);
        };
        hit("Trunk"); // only the object named "trunk" counts
        hit("Sheep1");
        EXPECT_EQ(tool->hitInt, 0);
        struct After {
            int effects, hits, breaks;
        };
        // Effects lag one contact behind: none on the first, then one more each time. Hit sounds
        // stop at three, because the fourth contact plays the break clip instead. For n = 4 that
        // gives 3 effects, 3 hits and 1 break.
        const After table[] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 3, 1}};
        for (int n = 1; n <= 4; ++n) {
            hit("trunk");
            const After& a = table[n - 1];
            int effects = 0;
            // Effects are looked for among the stop's direct children, so they have to be placed
            // there and not under the tool.
            for (std::size_t i = 0; i < s.phase->childCount(); ++i)
                effects += s.phase->childAt(i)->name() == "StickParti";
            EXPECT_EQ(effects, a.effects) << n << " right=" << right;
            EXPECT_EQ(s.lines("\"clip\":\"hit_wood"), a.hits) << n;
            EXPECT_EQ(s.lines("\"clip\":\"break_wood\"", "\"volume\":0.4"), a.breaks) << n;
            EXPECT_EQ(s.flags("red"), a.breaks) << n;
        }
        // The pieces began as a child of the tool and must have moved to the stop by now.
        EXPECT_EQ(pieces->parent(), s.phase); // the halves stay in sight
        EXPECT_FALSE(tool->object().get<SpriteRenderer>()->enabled());
        EXPECT_FALSE(tool->object().get<BoxCollider>()->enabled());
    }
}

// Times include the frame spent in choose: the checks fall near 1.397 and 1.447 s around the start
// of the fade, then near 3.387 and 3.427 s around the green flag.
TEST(Level5Trunk, TheSawFadesTheTrunkFromOnePointFourAndClearsAtThreePointFourFadedOrNot) {
    Stage s("5.1");
    auto* trunkSprite = s.object("trunk")->add<SpriteRenderer>();
    auto* saw = s.option<Level5>("Saw", true);
    s.choose(saw);
    s.g.seconds(1.38);
    EXPECT_FLOAT_EQ(trunkSprite->color().a, 1);
    s.g.seconds(0.05);
    EXPECT_TRUE(saw->canDTrunc);
    EXPECT_LT(trunkSprite->color().a, 1);
    // An alpha this high cannot reach zero in the two seconds left, so the flag that follows has
    // to come from the clock and not from the end of the fade.
    trunkSprite->setColor({1, 1, 1, 1000}); // a trunk that would never finish fading
    s.g.seconds(1.94);
    EXPECT_EQ(s.flags("green"), 0);
    s.g.seconds(0.04);
    EXPECT_EQ(s.lines("\"color\":\"green\"", "\"group\":\"Option5.1\""), 1);
}

TEST(Level5Trunk, AtAStopOfAnotherNameContactsAndTheTrunkAreLeftAlone) {
    Stage s("5.3");
    s.object("trunk");
    auto* tool = s.option<Level5>("Tool", false);
    s.choose(tool);
    GameObject* trunk = s.g.engine.tryFindByName("trunk");
    // Five contacts are one more than it takes to break the tool at stop 5.1, yet here not even
    // the counter moves.
    for (int i = 0; i < 5; ++i)
        s.g.engine.sendContact(tool->object(), Contact{trunk, "trunk", ""});
    s.g.seconds(1);
    EXPECT_EQ(tool->hitInt, 0);
    EXPECT_FALSE(tool->trunk);
    EXPECT_EQ(s.lines("\"ev\":\"flag\""), 0);
}

namespace {
// The car of stop "6.1": its body (child 0), the broken bonnet (child 1) and the mended car
// (child 2) with two turning wheels.
struct CarStage : Stage {
    GameObject* car;
    GameObject* mended;
    Rotator* wheels[2];
    Level6* script;
    // The order in which the car's children are created fixes their indexes, which the checks use
    // through child(0) and child(1), so a new part belongs after these three.
    CarStage(bool right) : Stage("6.1") {
        car = object("Car", nullptr, {10, 1, 0});
        car->add<SpriteRenderer>();
        object("Body", car)->add<SpriteRenderer>();
        GameObject* bonnet = object("Bonnet", car);
        particles(object("BonetSmoke", bonnet));
        // Starts disabled so that the fire test can see the script switch it on.
        bonnet->add<Animator>()->setEnabled(false);
        mended = object("Mended", car);
        mended->setActive(false);
        for (int i = 0; i < 2; ++i)
            wheels[i] = object("Wheel", mended)->add<Rotator>();
        particles(object("BonetExplode"));
        // Already smoking before the choice, so the repair test can see the script stop it.
        particles(object("PreBonetSmoke"))->play();
        script = this->option<Level6>(right ? "Spanner" : "Torch", right);
        object("Tool", &script->object());
        script->carObj = car->ref();
        script->SoundClip = {"explosion"};
        script->startClip = {"smoke_hiss"};
    }
};
} // namespace

// Each pair of waits brackets one moment, counting the first frame: about 2.997 and 3.037 s for
// the swap, 3.997 and 4.037 for the start, 5.237 and 5.297 for the flag, 6.497 and 6.557 for the
// removal.
TEST(Level6Car, TheMendedCarStandsAtThreeDrivesAtFourClearsAtFiveAndAQuarterAndIsGoneAtSixAndAHalf) {
    CarStage s(true);
    // Taken while the car exists, this reference turns false once the car is destroyed. The raw
    // pointer s.car must not be used after that point.
    Ref<GameObject> car = s.car->ref();
    s.choose(s.script);
    s.g.seconds(2.98);
    EXPECT_FALSE(s.mended->activeSelf());
    s.g.seconds(0.04);
    EXPECT_TRUE(s.mended->activeSelf());
    EXPECT_FALSE(s.car->child(0)->get<SpriteRenderer>()->enabled());
    EXPECT_FALSE(s.car->child(1)->activeSelf());
    EXPECT_FALSE(s.script->object().child(0)->activeSelf());
    EXPECT_FALSE(s.wheels[0]->enabled());
    EXPECT_FALSE(s.wheels[1]->enabled());
    EXPECT_FALSE(s.g.find("PreBonetSmoke")->get<ParticleSystem>()->isEmitting());
    EXPECT_EQ(s.lines("\"clip\":\"explosion\"", "\"volume\":0.4"), 1);
    const float x3 = s.car->position().x;
    s.g.seconds(0.96);
    EXPECT_FLOAT_EQ(s.car->position().x, x3);
    s.g.seconds(0.04);
    EXPECT_TRUE(s.wheels[0]->enabled() && s.wheels[1]->enabled());
    const float x4 = s.car->position().x;
    s.g.seconds(1.2);
    EXPECT_EQ(s.flags("green"), 0);
    // A fixed step of 0.02 s moves the car 0.12 units, so the tolerance of 0.13 allows the
    // interval to hold one step more or less than 1.2 s would give.
    EXPECT_NEAR(s.car->position().x - x4, 6 * 1.2, 0.13); // 6 units a second, fixed steps
    s.g.seconds(0.06);
    EXPECT_EQ(s.lines("\"color\":\"green\"", "\"group\":\"Option6.1\""), 1);
    EXPECT_TRUE(car);
    s.g.seconds(1.2);
    EXPECT_TRUE(car);
    s.g.seconds(0.06);
    EXPECT_FALSE(car);
    // Half a second more without the car shows that the script copes with its absence and does not
    // raise the flag again.
    s.g.seconds(0.5); // nothing is left to move
    EXPECT_EQ(s.flags("green"), 1);
}

TEST(Level6Car, TheFireSmokesTheBonnetAtOnceAndBurstsItAtThreeWithTheRedFlag) {
    CarStage s(false);
    s.choose(s.script);
    // Checked straight after choose, so sound, smoke and animation all have to begin within the
    // option's first frame.
    EXPECT_EQ(s.lines("\"clip\":\"smoke_hiss\"", "\"volume\":0.4"), 1);
    EXPECT_TRUE(s.g.find("BonetSmoke")->get<ParticleSystem>()->isEmitting());
    EXPECT_TRUE(s.g.find("Bonnet")->get<Animator>()->enabled());
    s.g.seconds(2.97);
    EXPECT_EQ(s.flags("red"), 0);
    s.g.seconds(0.04);
    EXPECT_EQ(s.flags("red"), 1);
    EXPECT_FALSE(s.g.find("BonetSmoke")->get<ParticleSystem>()->isEmitting());
    EXPECT_TRUE(s.g.find("BonetExplode")->get<ParticleSystem>()->isEmitting());
    EXPECT_FALSE(s.mended->activeSelf());
}

TEST(Level6River, TheRiverAndItsThreePartsFadeTogetherEachFixedStepAndTheStopClearsAtTwo) {
    Stage s("6.2");
    GameObject* river = s.object("River");
    auto* water = river->add<SpriteRenderer>();
    std::vector<SpriteRenderer*> parts;
    for (const char* name : {"Ripples", "Bank", "Reeds"})
        parts.push_back(s.object(name, river)->add<SpriteRenderer>());
    auto* sun = s.option<Level6>("Sun", true);
    s.choose(sun);
    s.g.seconds(1.0);
    const float a = water->color().a;
    // 51 steps would give 1 - 1.02 = -0.02. The tolerance also admits 50 or 52 steps, and an alpha
    // held at 0, because the count depends on how fixed steps fall within the frames.
    EXPECT_NEAR(a, 1 - 0.02f * 51, 0.03f); // one fade step per 0.02 s fixed step
    for (auto* p : parts)
        EXPECT_EQ(p->color(), water->color());
    s.g.seconds(0.97);
    EXPECT_EQ(s.flags("green"), 0);
    s.g.seconds(0.04);
    EXPECT_EQ(s.lines("\"color\":\"green\"", "\"group\":\"Option6.2\""), 1);
    // Compared exactly: by the time the stop clears, the alpha rests at 0 and not at the negative
    // value that further steps would have reached.
    EXPECT_EQ(water->color(), (Color{1, 1, 1, 0}));
}

namespace {
// The fox at its place under "FoxSpot", entering from `startX` to its right, and the sheep.
struct FoxStage : Stage {
    GameObject* spot;
    GameObject* fox;
    FoxController* controller;
    explicit FoxStage(float startX, const std::string& phaseName = "7.1") : Stage(phaseName) {
        spot = object("FoxSpot", nullptr, {20, 1, 0});
        auto detached = g.engine.makeDetached("Fox");
        detached->setTag("Fox");
        // The fox is set up detached and inactive, and adopted under its spot afterwards, so its
        // walk begins when a test activates it and not during construction.
        detached->setActive(false);
        auto* anim = detached->add<SkeletalAnimation>();
        anim->RigName = "fox";
        controller = detached->add<FoxController>();
        controller->foxRoar = {"fox_roar"};
        fox = g.engine.adopt(detached, spot);
        // Local to the spot at x = 20, so 0.44 puts the fox at 20.44 in the world, and its arrival
        // is measured towards local 0.
        fox->setLocalPosition({startX, 0, 0});
    }
    void sheepAt(float x) {
        GameObject* sheep = g.gm().MainSheep.get();
        // The level's own sheep is moved along x and keeps its height, since the tests care about
        // which side of the fox it stands on.
        sheep->setPosition({x, sheep->position().y, 0});
    }
};
} // namespace

TEST(FoxArrival, TheFoxRoarsOnlyWithTheSheepOnItsLeftAndTurnsIdleOnceEitherWay) {
    // The spot is at x = 20: a sheep at 0 is on the fox's left and one at 30 on its right. The
    // idle animation is expected in both cases, the roar in the first.
    for (float sheepX : {0.0f, 30.0f}) {
        FoxStage s(0.44f);
        s.sheepAt(sheepX);
        s.fox->setActive(true);
        s.g.seconds(frame);
        EXPECT_EQ(s.lines("\"object\":\"Fox\"", "\"name\":\"Walk\""), 1);
        s.g.seconds(5 * frame); // 0.44 in steps of 0.08: past 0 after six frames, seen on the seventh
        EXPECT_FALSE(s.controller->LoopOnce);
        s.g.seconds(frame);
        EXPECT_TRUE(s.controller->LoopOnce);
        const bool roars = sheepX < 20;
        EXPECT_EQ(s.lines("\"clip\":\"fox_roar\"", "\"volume\":0.35"), roars ? 1 : 0) << sheepX;
        EXPECT_EQ(s.lines("\"object\":\"Fox\"", "\"track\":4,\"name\":\"ideal\""), 1);
        s.fox->setLocalPosition({2, 0, 0}); // pushed back: it does not come again
        s.g.seconds(0.5);
        EXPECT_FLOAT_EQ(s.fox->localPosition().x, 2);
        EXPECT_EQ(s.lines("\"name\":\"ideal\""), 1);
    }
}

TEST(FoxFeeding, TheFoxWalksToTheFoodAtTwoUnitsASecondReactsOnceAndFlagsOneAndAHalfLater) {
    struct Case {
        bool right;
        const char* reaction;
        int track;
        const char* flag;
    };
    for (const Case& c : {Case{true, "Eat", 0, "green"}, Case{false, "angry", 2, "red"}}) {
        FoxStage s(0);
        s.fox->setActive(true);
        // The fox starts at its place, and two frames let it finish arriving, so its arrival does
        // not mix with the walk to the food.
        s.g.seconds(2 * frame);
        auto* food = s.option<Level7>("Food", c.right, {18, 1, 0}); // 2 units left of the fox
        s.choose(food);
        EXPECT_EQ(food->Fox.get(), s.fox);
        // The first Walk line came from the fox's entrance and the second from the food.
        EXPECT_EQ(s.lines("\"object\":\"Fox\"", "\"track\":1,\"name\":\"Walk\""), 2);
        // Two units at two units a second take 1 s. With the first frame the checks fall near
        // 0.967 and 1.067 s, and the flag, due at 2.5 s, is bracketed by about 2.467 and 2.567.
        s.g.seconds(0.95);
        EXPECT_EQ(s.lines(std::string("\"name\":\"") + c.reaction), 0);
        s.g.seconds(0.1);
        // An exact comparison: the fox has to end on the food's position, not merely within one
        // step of it.
        EXPECT_EQ(s.fox->position(), (Vec3{18, 1, 0}));
        EXPECT_EQ(s.lines(std::string("\"track\":") + std::to_string(c.track) + ",\"name\":\"" + c.reaction),
                  1);
        s.g.seconds(1.4);
        EXPECT_EQ(s.lines("\"ev\":\"flag\""), 0);
        s.g.seconds(0.1);
        EXPECT_EQ(s.flags(c.flag), 1);
        s.g.seconds(1);
        EXPECT_EQ(s.lines(std::string("\"name\":\"") + c.reaction), 1) << "reacts once";
        EXPECT_EQ(s.lines("\"ev\":\"flag\""), 1);
    }
}

// Stage 0 is due at 0.25 s, stage 1 at 1.05 and stage 10 at 8.25, with the green flag one second
// after the last. The loop looks 0.02 s before and after each moment.
TEST(StoneDrill, TheStoneShowsStageKAtAQuarterPlusEightTenthsKAndTheDrillStopsAtTheLast) {
    Stage s("7.2");
    GameObject* stone = s.object("MainStone");
    std::vector<GameObject*> stages;
    for (int k = 0; k <= 10; ++k) {
        stages.push_back(s.object("Stage" + std::to_string(k), stone));
        stages.back()->setActive(false);
    }
    auto* drill = s.option<Level7>("Drill", true, {0, 5, 0});
    s.object("Bit", &drill->object());
    auto* chips = particles(s.object("Chips", &drill->object()));
    drill->SoundClip = {"drill"};
    s.choose(drill);
    EXPECT_EQ(s.lines("\"clip\":\"drill\"", "\"volume\":0.3"), 1);
    auto shown = [&] {
        int at = -1, count = 0;
        for (int k = 0; k <= 10; ++k)
            if (stages[k]->activeSelf()) at = k, ++count;
        // Gives the stage's index when exactly one is shown. None gives -1 and two give -3, so
        // overlapping stages cannot pass for a valid index.
        return count == 1 ? at : -count - 1;
    };
    double t = frame;
    // Moves to an absolute time since the choice, so rounding in one wait is not built into the
    // schedule. Times must not go backwards; t starts at one frame because choose has already run
    // it.
    auto to = [&](double when) {
        s.g.seconds(when - t);
        t = when;
    };
    for (int k = 0; k <= 10; ++k) {
        to(0.25 + 0.8 * k - 0.02);
        EXPECT_EQ(shown(), k == 0 ? -1 : k - 1) << k;
        to(0.25 + 0.8 * k + 0.02);
        EXPECT_EQ(shown(), k) << k;
        EXPECT_TRUE(chips->isEmitting()) << k;
        if (k < 10) {
            to(0.25 + 0.8 * k + 0.3);
            EXPECT_FALSE(chips->isEmitting()) << k;
        }
    }
    EXPECT_FALSE(drill->canMove);
    EXPECT_FALSE(drill->object().child(0)->activeSelf());
    const float y = drill->object().position().y;
    // The drill sinks 0.15 units a second until the last stage: 0.15 * 8.25 = 1.2375 units below
    // its start at 5.
    EXPECT_NEAR(5 - y, 0.15 * 8.25, 0.01);
    to(9.23);
    EXPECT_EQ(s.flags("green"), 0);
    to(9.27);
    EXPECT_EQ(s.lines("\"color\":\"green\"", "\"group\":\"Option7.2\""), 1);
    to(12);
    // Almost three seconds after the flag, the drill has not sunk further and the last stage is
    // still the one shown.
    EXPECT_FLOAT_EQ(drill->object().position().y, y);
    EXPECT_EQ(shown(), 10);
}
