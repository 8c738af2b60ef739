// The level contract: every level of the build order keeps it, and each rule rejects its
// broken fixture with the file and the place.
#include "game/levels/LevelContract.h"

#include "app/GameRegistry.h"
#include "game/levels/LevelScript.h"
#include "game/levels/LevelScripts.h"
#include "platform/core/Engine.h"
#include "platform/core/ScheduledOps.h"
#include "platform/data/SceneLibrary.h"

#include <gtest/gtest.h>

using namespace woolly;

namespace contract_test {

// A level whose stop 1.1 is decided by what its script finds, not by IsRightOption.
struct DecidedElsewhere : LevelScript {};

// A watcher at stop 1.1 that reads its child 0 only at stop 1.2.
struct Watcher : LevelScript {};

// A level script that schedules an operation its registration leaves out.
struct SchedulesUnregistered : LevelScript {
    // Empty on purpose of the fixture: the checks report the operation by its qualified name, so
    // what it would do plays no part.
    void Later() {}

  protected:
    // The operation is a template argument, fixed when this is compiled. The last test expects it
    // to be reported from the registry alone, before a scene is checked, so the finding must not
    // depend on this step having run.
    void onFirstFrame() override { later<&SchedulesUnregistered::Later>(1); }
};

// A level script that reads a child of its parent, and one child only at a stop "1.9".
struct ReadsAround : LevelScript {};

// An engine and a scene library set up for the broken fixtures. The test scripts go into the same
// registry as the game's own classes, because the fixtures use both: the expected problems name
// Level4 as well as TestReadsAround.
struct ContractFixture {
    Engine engine;
    SceneLibrary library;
    explicit ContractFixture(const std::string& root) : library(root) {
        registerGameClasses(engine.registry());
        using namespace contract_test;
        // The string given here, not the C++ type's name, is what a problem text calls the script,
        // so renaming it means changing the expected lines too.
        registerLevelScript<DecidedElsewhere>(engine.registry(), "TestDecidedElsewhere")
            .outcomeNotByRightOption({"1.1"});
        // The watched stop and the stop of the read differ deliberately: a read declared for 1.2
        // must not be demanded of the options at 1.1.
        registerLevelScript<Watcher>(engine.registry(), "TestWatcher")
            .readsChild("0", LevelScriptRules::Options::All, {"1.2"})
            .watchesOptionsAt({"1.1"});
        // Registered without naming Later as an operation; that omission is the fault which both
        // ScheduledOps::check and the scene check have to report.
        registerLevelScript<SchedulesUnregistered>(engine.registry(), "TestSchedulesUnregistered");
        // "../1" goes up to the parent and takes its child 1. The second read is limited to stop
        // 1.9, so at stop 1.1 only the missing "../1" may be reported; a second problem would fail
        // the exact comparison below.
        registerLevelScript<ReadsAround>(engine.registry(), "TestReadsAround")
            .readsChild("../1")
            .readsChild("0", LevelScriptRules::Options::All, {"1.9"});
        std::string error;
        // EXPECT rather than ASSERT, since gtest's fatal assertions return from the function and
        // cannot be used in a constructor. A failed open is therefore recorded and the test goes
        // on.
        EXPECT_TRUE(library.open(&error)) << error;
    }
};

} // namespace contract_test

TEST(LevelContract, EveryLevelOfTheBuildOrderKeepsIt) {
    Engine engine;
    registerGameClasses(engine.registry());
    SceneLibrary library(WOOLLY_ASSET_DIR);
    std::string error;
    ASSERT_TRUE(library.open(&error)) << error;
    int checked = 0;
    // Entry 0 of the order is passed over, so a scene's index doubles as the level number handed
    // to checkScene. The loop ends at the first index for which sceneAt has nothing.
    for (int index = 1; library.sceneAt(index); ++index) {
        const std::string scene = *library.sceneAt(index);
        // An entry of the order may have no scene in the library yet; it is skipped and does not
        // count as checked.
        if (!library.hasScene(scene)) continue;
        SCOPED_TRACE(scene);
        // Comparing with an empty list instead of testing for emptiness makes gtest print the
        // problems themselves when a level breaks a rule.
        EXPECT_EQ(LevelContract::checkScene(engine, library, scene, index), std::vector<std::string>{});
        ++checked;
    }
    // Without this lower bound the test would pass with nothing checked, for example if the order
    // were empty or its scenes were all skipped.
    EXPECT_GE(checked, 4);
    // Looks at the registered scripts rather than at scenes, so it also covers scripts that no
    // checked level uses.
    EXPECT_EQ(ScheduledOps::check(engine.registry()), std::vector<std::string>{});
}

// Runs checkScene on one small scene per case and compares the whole list of problems. A fixture
// must break exactly one rule, as a side effect reported along with it would fail the case.
TEST(LevelContract, EachRuleRejectsItsBrokenFixtureWithFileAndPlace) {
    contract_test::ContractFixture fx(std::string(WOOLLY_TEST_DIR) + "/fixtures/levels");
    struct Case {
        const char* scene;
        const char* line; // the only problem, after "levels/scenes/SCENE.json: "; "" for none
    };
    // The place is a path through the scene's JSON with indexes from 0:
    // "/objects/2/children/0/children/1" is the second child of the first child of the third
    // object. Inserting an object into a fixture shifts these numbers. The entries with an empty
    // line are scenes that must pass, so that a rule that rejects too much is noticed as well.
    const Case cases[] = {
        {"Good", ""},
        {"OutcomeDecidedElsewhere", ""},
        {"WatchedStop", ""},
        {"WatchedStopWithoutWatcher",
         "/objects/2/children/0/children/1: option \"Honey\" of stop \"1.1\" carries no level script"},
        {"NoLevelTag", "/objects: no object tagged \"Level\" holds the stops"},
        {"StopWithoutGroup", "/objects/2/children/0: stop \"1.1\" has no option group \"Option1.1\""},
        {"StopShowsAnotherGroup", "/objects/2/children/0/components/0: stop \"1.1\" shows \"Option1.2\", not "
                                  "its option group \"Option1.1\""},
        {"StopWithoutPanel", "/objects/2/children/0: stop \"1.1\" offers no option for its panel: none of "
                             "its children carries ChoiceOption"},
        {"PanelWithoutStop", "/objects/4/children/0/components/1: \"Spare\" carries ChoiceOption but is not "
                             "an option of a stop (a child of one)"},
        {"ButtonChoosesNoOption", "/objects/2/children/0/children/0/children/0/components/0: \"Handle\" "
                                  "carries ChoiceOption but is not an option of a stop (a child of one)"},
        {"BothButtonsChooseOne", "/objects/2/children/0/children/1/components/1: options \"Right\" and "
                                 "\"Wrong\" of stop \"1.1\" both take button 0"},
        {"OptionOffThePanel", "/objects/2/children/0/children/1/components/1: option \"Wrong\" of stop "
                              "\"1.1\" takes button 2; a panel has buttons 0 and 1"},
        {"AnswerDisagrees",
         "/objects/2/children/0/children/1/components/1: option \"Wrong\" of stop \"1.1\" sets "
         "IsRightOption in its ChoiceOption, but its level script's IsRightOption (false) says which flag "
         "it leads to"},
        {"PanelsCallNoMover", "/objects/4/components/0: ChoicePanels' Mover is \"Option1.1\", which carries "
                              "no PlatformMover for the buttons to call"},
        {"PanelsBeforeStops", "/objects/2/components/0: \"ChoicePanels\" comes before the object tagged "
                              "\"Level\", whose stops it makes the panels of"},
        {"OptionWithoutScript",
         "/objects/2/children/0/children/1: option \"Wrong\" of stop \"1.1\" carries no level script"},
        {"ChildReadMissing",
         "/objects/2/children/0/children/1/components/0: Level4 reads child 1 of \"Wrong\", "
         "which has no such child"},
        {"ParentChildReadMissing",
         "/objects/2/children/0/children/1/children/0/components/0: TestReadsAround reads child ../1 "
         "of \"WrongTool\", which has no such child"},
        {"NextLevelNumber",
         "/objects/0/overrides/NextLevel/Number/components/0: \"NextLevel\" shows \"3\", level 1 "
         "shows \"2\""},
        {"StopSoundUnknown",
         "/objects/2/children/0/components/0/fields/SoundPlay: a stop's sound is \"none\", "
         "\"loop\", \"once\" or \"littleSheeps\", not \"loud\""},
        {"ScheduledOpUnregistered",
         "/objects/2/children/0/children/0/components/0: TestSchedulesUnregistered schedules "
         "&contract_test::SchedulesUnregistered::Later, which is not one of its registered "
         "operations"},
    };
    // The same fault is found for the whole game before any scene is loaded.
    EXPECT_EQ(
        ScheduledOps::check(fx.engine.registry()),
        std::vector<std::string>{"scripts: TestSchedulesUnregistered: schedules "
                                 "&contract_test::SchedulesUnregistered::Later, which is not one of its "
                                 "registered operations"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Every fixture is checked as level 1, which is why the NextLevelNumber case expects "2"
        // for the next level. All cases share one engine and one library, so a check must leave
        // nothing behind that changes the next.
        const auto problems = LevelContract::checkScene(fx.engine, fx.library, c.scene, 1);
        const std::string file = std::string("levels/scenes/") + c.scene + ".json: ";
        // An empty text means no problem at all. It needs its own branch, because the comparison
        // below would otherwise expect one problem consisting of the file name alone.
        if (!*c.line) {
            EXPECT_EQ(problems, std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(problems, std::vector<std::string>{file + c.line});
    }
}
