// A level's choice panels are made from its stops' options: each option's picture on the
// button of its slot, the button choosing that option; the runner's `choose` taps the button
// of the option that leads to the flag asked for, also where the option's script does not
// decide it (a watched stop, a stop whose script decides the outcome some other way).
#include "game/levels/ChoiceOption.h"
#include "game/play/ChooseAction.h"
#include "game/play/GameManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

namespace {

// The choice bubble's panel holder: child 3 of the bubble's body.
GameObject* panelHolder(GameHarness& g) {
    GameManager* gm = g.engine.findByType<GameManager>();
    GameObject* bubble = gm ? gm->object().childAt(0) : nullptr;
    GameObject* body = bubble ? bubble->childAt(0) : nullptr;
    return body ? body->childAt(3) : nullptr;
}

// The option a button's click chooses (the argument of its ChooseAction call).
std::string chosenBy(GameObject& slot) {
    auto* button = slot.get<Button>();
    if (!button || button->onClick().size() != 1) return "(no single call)";
    const CallBinding& call = button->onClick()[0];
    auto* ref = call.arg ? std::get_if<Ref<GameObject>>(&call.arg->v) : nullptr;
    GameObject* option = ref ? ref->get() : nullptr;
    return call.script + "." + call.op + " " + (option ? option->name() : "(nothing)");
}

std::string pictureOf(GameObject& slot) {
    GameObject* picture = slot.findChild("Picture");
    auto* image = picture ? picture->get<Image>() : nullptr;
    return image ? image->sprite().name : "(no picture)";
}

} // namespace

TEST(ChoicePanels, EachStopsPanelShowsItsOptionsOnTheButtonsOfTheirSlots) {
    struct Side {
        const char* picture;
        const char* option;
    };
    const struct {
        const char* scene;
        const char* phase;
        Side left, right;
    } cases[] = {
        {"Level1", "1.1", {"PicAxe", "Axe"}, {"PicStick", "Stick"}},
        {"Level5", "5.1", {"PicWoodMallet", "Mallet"}, {"PicSaw", "Saw"}}, // the left one is child 1
        {"Level5", "5.2", {"PicSmoker", "Smoker"}, {"PicSneaker", "Sneaker"}},
        {"Level14", "14.2", {"PicHammer", "Hammer"}, {"PicLever", "Lever"}}, // after a third child
        {"Level18", "18.2", {"PicHoneyNest", "WrongZorbel"}, {"PicFish", "FishObject"}}, // watched
        {"_TestLevelUiStops", "90.2", {"OptionYes", "Right"}, {"OptionNo", "Wrong"}},    // below a group
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.phase);
        GameHarness g;
        g.start(c.scene);
        GameObject* holder = panelHolder(g);
        ASSERT_NE(holder, nullptr);
        std::vector<std::string> panels;
        for (std::size_t i = 0; i < holder->childCount(); ++i) {
            panels.push_back(holder->childAt(i)->name());
            EXPECT_FALSE(holder->childAt(i)->activeSelf()) << "shown before its stop";
        }
        EXPECT_EQ(panels, g.stops()); // one per stop, in the stops' order
        GameObject* panel = holder->findChild(c.phase);
        ASSERT_NE(panel, nullptr);
        ASSERT_GE(panel->childCount(), 2u);
        EXPECT_EQ(pictureOf(*panel->childAt(0)), c.left.picture);
        EXPECT_EQ(chosenBy(*panel->childAt(0)), std::string("PlatformMover.ChooseAction ") + c.left.option);
        EXPECT_EQ(pictureOf(*panel->childAt(1)), c.right.picture);
        EXPECT_EQ(chosenBy(*panel->childAt(1)), std::string("PlatformMover.ChooseAction ") + c.right.option);
    }
}

TEST(ChoicePanels, ChooseTapsTheOptionThatLeadsToTheFlagAskedFor) {
    const struct {
        const char* scene;
        const char* phase;
        const char* right; // the option `choose right` takes, `choose wrong` the other
        const char* wrong;
    } cases[] = {
        {"Level5", "5.1", "Saw", "Mallet"},
        {"Level8", "8.2", "RightObj", "WrongObj"},        // the script decides the outcome
        {"Level18", "18.2", "WrongZorbel", "FishObject"}, // the options carry no script
    };
    for (const auto& c : cases) {
        for (const bool right : {true, false}) {
            SCOPED_TRACE(std::string(c.scene) + " " + c.phase + (right ? " right" : " wrong"));
            GameHarness g;
            g.start(c.scene);
            for (const std::string& stop : g.stops()) {
                ASSERT_TRUE(g.untilStop(stop));
                g.seconds(1.25);
                if (stop == c.phase) break;
                ASSERT_TRUE(g.choose(true));
            }
            GameObject* slot = optionButton(g.engine, right);
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(chosenBy(*slot),
                      std::string("PlatformMover.ChooseAction ") + (right ? c.right : c.wrong));
            ASSERT_TRUE(chooseOption(g.engine, right));
            EXPECT_TRUE(g.until(std::string("\"ev\":\"option\",\"phase\":\"") + c.phase + "\",\"object\":\"" +
                                (right ? c.right : c.wrong) + "\",\"answer\":\"" +
                                (right ? "right" : "wrong") + "\""));
        }
    }
}
