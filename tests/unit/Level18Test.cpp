// Level 18's watchers seen from inside: what the animal reacts to while the sheep is far, and
// that only the first of the bear's two reactions happens.
#include "game/levels/Level18.h"

#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

namespace {

// An option object of a stop, active or not.
GameObject* option(GameHarness& g, const std::string& phase, const std::string& name) {
    GameObject* stop = g.engine.findByName("Level/" + phase);
    return stop ? stop->findChild(name) : nullptr;
}

void activate(GameHarness& g, const std::string& phase, const std::string& name) {
    GameObject* o = option(g, phase, name);
    ASSERT_NE(o, nullptr) << name;
    o->setActive(true);
}

} // namespace

TEST(Level18Watchers, WithTheSheepFarAwayOnlyTheStickCounts) {
    struct Case {
        const char* phase;
        const char* option;
        int redFlags;
        const char* reaction; // the animal's animation, or "" for none at all
    };
    for (const Case c :
         {Case{"18.3", "WrongStickObj", 1, "\"name\":\"Angry 1\""}, Case{"18.3", "FireWoodForYeti", 0, ""},
          Case{"18.2", "WrongZorbel", 0, ""}, Case{"18.2", "FishObject", 0, ""}}) {
        SCOPED_TRACE(c.option);
        GameHarness g;
        g.start("Level18");
        const float yetiX = g.find("MainYeti")->localPosition().x;
        GameObject* nest = option(g, "18.2", "WrongZorbel")->findChild("HoneyNest");
        const Vec3 hanging = nest->position();
        activate(g, c.phase, c.option);
        g.seconds(2);
        EXPECT_EQ(g.linesWith("\"color\":\"red\""), c.redFlags);
        EXPECT_EQ(g.linesWith("\"ev\":\"anim\"", "\"object\":\"Main"), *c.reaction ? 1 : 0);
        if (*c.reaction) {
            EXPECT_EQ(g.linesWith("\"object\":\"MainYeti\"", c.reaction), 1);
        }
        EXPECT_EQ(g.linesWith("\"loop\":true", "_loop"), 0) << "no fire and no run loop";
        EXPECT_EQ(g.find("MainYeti")->localPosition().x, yetiX);
        EXPECT_EQ(nest->position().x, hanging.x);
        EXPECT_EQ(nest->position().y, hanging.y);
    }
}

TEST(Level18Watchers, TheBearTakesOnlyTheFirstOfTheNestAndTheFish) {
    struct Case {
        const char* button; // chosen at the stop
        const char* first;  // the line of its reaction
        const char* later;  // the other option's object, activated after that reaction
        int greenFlags;     // the first stop's among them
        int redFlags;
    };
    for (const Case c : {Case{"Option A", "\"name\":\"angry\"", "FishObject", 2, 0},
                         Case{"Option B", "\"name\":\"happy\"", "WrongZorbel", 1, 1}}) {
        SCOPED_TRACE(c.button);
        GameHarness g;
        g.start("Level18");
        ASSERT_TRUE(g.chooseAt("18.1", "Option B"));
        ASSERT_TRUE(g.chooseAt("18.2", c.button));
        ASSERT_TRUE(g.until(c.first, 2));
        activate(g, "18.2", c.later);
        g.seconds(4);
        EXPECT_EQ(g.linesWith("\"clip\":\"bear_roar\""), 1);
        EXPECT_EQ(g.linesWith("\"object\":\"MainBear\"", "\"name\":\"angry\"") +
                      g.linesWith("\"object\":\"MainBear\"", "\"name\":\"happy\""),
                  1);
        EXPECT_EQ(g.linesWith("\"color\":\"green\""), c.greenFlags);
        EXPECT_EQ(g.linesWith("\"color\":\"red\""), c.redFlags);
    }
}
