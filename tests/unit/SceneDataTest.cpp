// Scenes and prefabs from data: build order, survivors across loads, prefab overrides,
// references, and the one-line errors for broken files.
#include "platform/data/SceneLibrary.h"
#include "tests/unit/CommandTestSupport.h"
#include "tests/unit/EngineTestSupport.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

using namespace woolly;
using namespace woolly::test;

namespace {

// Test script that the fixture scenes and prefabs carry. Count takes plain-value overrides, while
// the Ref fields hold references that the data writes as paths and the loader turns into live
// objects.
struct Linker : Script {
    Ref<GameObject> Target;
    std::int32_t Count = 0;
    std::vector<Ref<GameObject>> Others;
    Ref<GameObject> Keeper;
};

// Each test gets its own engine and library over the small fixture assets, so objects, warnings
// and trace lines counted in one test can't come from another.
struct SceneFixture : EngineFixture {
    SceneLibrary library{std::string(WOOLLY_TEST_DIR) + "/fixtures/assets"};
    SceneFixture() {
        // The strings are the names the JSON uses for the type and its fields. A field left out
        // here would be reported as unknown when a fixture sets it.
        engine.registry()
            .add<Linker>("Linker")
            .field("Target", &Linker::Target)
            .field("Count", &Linker::Count)
            .field("Others", &Linker::Others)
            .field("Keeper", &Linker::Keeper);
        std::string error;
        // A constructor can't use ASSERT_TRUE, which returns from the function, so a failed open
        // is recorded and the test body still runs.
        EXPECT_TRUE(library.open(&error)) << error;
        engine.setScenes(&library);
    }
    // Picks the scene events out of the whole trace, which lets a test count how many scene
    // switches really took place.
    std::vector<std::string> sceneLines() {
        std::vector<std::string> out;
        for (auto& l : engine.trace().lines())
            if (l.find("\"ev\":\"scene\"") != std::string::npos) out.push_back(l);
        return out;
    }
};

std::string run(const std::string& cmd, int* status) {
    return test::runCommand(cmd, status);
}

} // namespace

TEST(Scenes, BuildOrderGivesIndicesAndScenesOutsideItHaveMinusOne) {
    SceneFixture fx;
    EXPECT_EQ(fx.library.buildIndexOf("_Home"), 0);
    EXPECT_EQ(fx.library.buildIndexOf("Level1"), 1);
    EXPECT_EQ(fx.library.buildIndexOf("Outside"), -1);
    EXPECT_EQ(fx.library.sceneAt(1), "Level1");
    // The build order holds two scenes, at 0 and 1. Past its end the answer is an empty optional,
    // which is what a loop over the levels stops on.
    EXPECT_FALSE(fx.library.sceneAt(2).has_value());
}

TEST(Scenes, PersistentObjectsSurviveLoadsAndSceneObjectsDoNot) {
    SceneFixture fx;
    fx.engine.startWith("_Home");
    fx.frames(1);
    // Held as Ref and not as raw pointers, because alive() must still be answerable after the
    // object has been destroyed.
    Ref<GameObject> keeper = fx.engine.findByName("Keeper")->ref();
    Ref<GameObject> home = fx.engine.findByName("HomeThing")->ref();
    fx.engine.loadScene("Level1");
    EXPECT_TRUE(home.alive()); // the switch waits for the end of the frame
    fx.frames(1);
    EXPECT_FALSE(home.alive());
    ASSERT_TRUE(keeper.alive());
    EXPECT_EQ(fx.engine.activeSceneName(), "Level1");
    EXPECT_EQ(fx.engine.activeSceneIndex(), 1);
    // Loading by number goes through the build order, where 0 is "_Home".
    fx.engine.loadScene(0);
    fx.frames(1);
    EXPECT_TRUE(keeper.alive());
    EXPECT_EQ(fx.engine.activeSceneName(), "_Home");
    // One line per switch: the start in "_Home", the load of "Level1" and the return by index make
    // three.
    EXPECT_EQ(fx.sceneLines().size(), 3u);
}

TEST(Scenes, LoadingASceneThatDoesNotExistWarnsAndKeepsTheCurrentOne) {
    SceneFixture fx;
    fx.engine.startWith("_Home");
    fx.frames(1);
    // One bad request by name and one by index, as 7 lies beyond the last build index of 1. Each
    // must give its own warning, hence two below.
    fx.engine.loadScene("Level99");
    fx.engine.loadScene(7);
    // A wrongly accepted request would take effect at the end of a frame, so frames have to pass
    // before the current scene is checked.
    fx.frames(2);
    EXPECT_EQ(fx.engine.activeSceneName(), "_Home");
    EXPECT_EQ(fx.warnings().size(), 2u);
    EXPECT_NE(fx.engine.tryFindByName("HomeThing"), nullptr);
}

TEST(SceneData, PrefabInstancesTakeOverridesAndReferencesResolveByPath) {
    SceneFixture fx;
    fx.engine.startWith("Level1");
    fx.frames(1);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(fx.warnings().empty()) << fx.warnings().front();
    GameObject* door = fx.engine.findByName("FrontDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->tag(), "Obstacle");
    EXPECT_FLOAT_EQ(door->position().x, 12);
    auto* link = door->get<Linker>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Count, 3); // overridden, not doubled
    // The override is merged into the prefab's own Linker; a second component here would mean it
    // had been added beside it.
    EXPECT_EQ(door->components().size(), 1u);
    EXPECT_EQ(link->Target.get(), door->findPath("Pieces/Piece2")); // prefab-relative path
    EXPECT_FALSE(door->findPath("Pieces/Piece1")->activeSelf());

    auto* watcher = fx.engine.findByName("Watcher")->get<Linker>();
    // References can also reach into another instance: the watcher points at a child inside the
    // door, not at the door itself.
    EXPECT_EQ(watcher->Target.get(), door->findChild("Pieces"));
    ASSERT_EQ(watcher->Others.size(), 2u);
    EXPECT_EQ(watcher->Others[1]->name(), "1.2");
    // "Level1" is the first scene loaded here, so Keeper is found without "_Home" having run
    // before it.
    EXPECT_EQ(watcher->Keeper.get(), fx.engine.tryFindByName("Keeper")->findChild("Bubble"));
    EXPECT_EQ(fx.engine.findByTag("Level")->childCount(), 2u);
}

// "Path/*" overrides every child of Path (a group: a theme's trees, its daisies); an override
// of one child in the group is laid over the group's, whatever the order in the file.
TEST(SceneData, AGroupOverrideChangesEveryChildOfThePathAndAChildsOwnOverrideWins) {
    SceneFixture fx;
    fx.engine.startWith("Fences");
    fx.frames(1);
    EXPECT_TRUE(fx.warnings().empty()) << fx.warnings().front();
    GameObject* painted = fx.engine.findByName("Painted");
    // The path is relative to the "Painted" instance and must lead to a child with a Linker, since
    // neither lookup is checked.
    auto count = [&](const char* path) { return painted->findPath(path)->get<Linker>()->Count; };
    // The group override gives every post 5, and Post2's own override then lays 7 over it.
    EXPECT_EQ(count("Posts/Post1"), 5);
    EXPECT_EQ(count("Posts/Post2"), 7);
    EXPECT_EQ(count("Posts/Post3"), 5);
    EXPECT_EQ(count("Posts/Post2/Cap"), 1); // children only, not their children
    EXPECT_EQ(count("Gate"), 1);            // outside the group

    GameObject* taken = fx.engine.findByName("Taken");
    // activeSelf looks at each post's own flag. With "Posts" itself still active, this shows that
    // the children were switched off one by one and not hidden through their parent.
    for (const char* post : {"Posts/Post1", "Posts/Post2", "Posts/Post3"})
        EXPECT_FALSE(taken->findPath(post)->activeSelf()) << post;
    EXPECT_TRUE(taken->findPath("Posts")->activeSelf());
    EXPECT_TRUE(taken->findPath("Gate")->activeSelf());

    GameObject* grown = fx.engine.findByName("Grown"); // "*": the instance's own children
    EXPECT_EQ(grown->findPath("Posts")->tag(), "Wood");
    EXPECT_EQ(grown->findPath("Gate")->tag(), "Wood");
    EXPECT_EQ(grown->findPath("Posts/Post1")->tag(), "");
    EXPECT_EQ(grown->tag(), "");

    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("woolly-groups-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        const char* path;
        const char* problem;
    } wrong[] = {
        {"Pickets/*", "/objects/0/overrides/Pickets/*: no child \"Pickets\" in this prefab instance"},
        {"Gate/*", "/objects/0/overrides/Gate/*: \"Gate\" has no children for \"*\" to change"},
    };
    for (const auto& c : wrong) {
        const fs::path file = dir / (std::string(c.path).substr(0, std::string(c.path).find('/')) + ".json");
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before checkFile reads it.
        std::ofstream(file) << R"({"objects": [{"prefab": "Parts/Fence", "overrides": {")" << c.path
                            << R"(": {"active": false}}}]})";
        const auto problems = fx.library.checkFile(fx.engine, file);
        ASSERT_EQ(problems.size(), 1u) << c.path;
        // Searched for and not compared whole, so that text around the location and message
        // doesn't matter.
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
    fs::remove_all(dir);
}

TEST(SceneData, InstantiatedResourcesAreCopiesUnderTheirParent) {
    SceneFixture fx;
    fx.engine.startWith("_Home");
    fx.frames(1);
    auto* parent = fx.engine.createObject("Holder");
    auto* a = fx.engine.instantiate("Parts/Door", parent);
    auto* b = fx.engine.instantiate("Parts/Door", parent);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(fx.engine.instantiate("Parts/Nothing"), nullptr);
    // The single warning belongs to the missing prefab, so the two good copies were made without
    // one.
    EXPECT_EQ(fx.warnings().size(), 1u);
}

TEST(SceneData, CheckDataReportsEachProblemWithFileAndLocation) {
    int status = 0;
    // Runs the real binary as a user would. Error output is merged into the captured text, so a
    // problem is found whichever stream it went to.
    const std::string out = run(std::string(WOOLLY_TEST_BINARY) + " --check-data --assets " +
                                    WOOLLY_TEST_DIR + "/fixtures/broken 2>&1",
                                &status);
    EXPECT_EQ(status, 1) << out;
    // The problems are spread over several files and objects, so the check has to carry on after
    // the first one. Parsed JSON is located by its path inside the document, but a syntax error
    // and the SVG problems by line.
    const char* expected[] = {
        "scenes/Bad.json: /objects/0/components/0/type: unknown component or script \"NoSuchScript\"",
        "scenes/Bad.json: /objects/1/components/0/fields/Cuont: unknown field \"Cuont\" on TestLifecycle",
        "scenes/Bad.json: /objects/2/components/0/fields/ActivateAfter: expected a number, got a string",
        "scenes/Bad.json: /objects/3/components/0/fields/Target: reference \"Nowhere/AtAll\" points nowhere",
        "scenes/Bad.json: /objects/4: duplicate child name \"Twin\" under \"E\"",
        "scenes/Bad.json: /objects/5/prefab: no prefab named \"Missing\"",
        "scenes/Syntax.json:3:18: syntax error",
        "sprites/Props/Lamp.svg:3: <text>: unsupported element",
        "sprites/Props/Lamp.svg:4: <circle>: stroke-linejoin \"arcs\"",
    };
    for (const char* line : expected)
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n---\n" << out;
}

TEST(SceneData, ABrokenSceneAtRunTimeIsOneLineAndTheGameGoesOn) {
    int status = 0;
    const std::string script = std::string(WOOLLY_TEST_DIR) + "/fixtures/load_broken.txt";
    // The shell expands mktemp, so each run starts with an empty data folder and no saved progress
    // can change the result.
    const std::string out =
        run(std::string(WOOLLY_TEST_BINARY) + " --headless --assets " + WOOLLY_TEST_DIR +
                "/fixtures/broken --data-dir $(mktemp -d) --script " + script + " --trace - 2>&1",
            &status);
    // The same broken assets that make --check-data exit with 1 must not make a played game fail.
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("scenes/Syntax.json:3:18: syntax error"), std::string::npos) << out;
    // The end event shows that the run got past the broken scene to its normal finish.
    EXPECT_NE(out.find("\"ev\":\"end\""), std::string::npos) << out;
}

// An overlay folder adds scenes and prefabs to the game's assets (the test build's
// tests/assets); it can only add, and only what it may hold.
TEST(AssetOverlay, AddsScenesAndPrefabsAndRefusesClashesAndOtherKinds) {
    namespace fs = std::filesystem;
    const fs::path over = fs::temp_directory_path() / ("woolly-overlay-" + std::to_string(::getpid()));
    // Writes one overlay file, making its folders first and replacing a file already there.
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((over / rel).parent_path());
        std::ofstream(over / rel) << text;
    };
    write("scenes/Extra.json", R"({"objects": [{"name": "Added", "children": [{"prefab": "Bits/Extra"}]}]})");
    write("prefabs/Bits/Extra.json", R"({"object": {"name": "Bit"}})");
    {
        SceneFixture fx;
        // The fixture's own library was opened in its constructor, and an overlay is added before
        // open(), so a second library is built and handed to the engine instead.
        SceneLibrary library{std::string(WOOLLY_TEST_DIR) + "/fixtures/assets"};
        library.addOverlay(over);
        std::string error;
        ASSERT_TRUE(library.open(&error)) << error;
        fx.engine.setScenes(&library);
        EXPECT_TRUE(library.hasScene("_Home"));
        // Being in an overlay gives a scene no place in the build order: it can be loaded by name
        // only.
        EXPECT_EQ(library.buildIndexOf("Extra"), -1);
        EXPECT_TRUE(library.checkFile(fx.engine, over / "prefabs/Bits/Extra.json").empty());
        // Unlike loadScene, this switches at once, so the object is looked for without running a
        // frame.
        ASSERT_TRUE(fx.engine.loadSceneNow("Extra"));
        EXPECT_NE(fx.engine.tryFindByName("Bit"), nullptr);
        EXPECT_EQ(library.folders().back(), over);
    }
    const struct {
        const char* file;
        const char* text;
        const char* error; // after the file's own path
    } refused[] = {
        {"scenes/_Home.json", R"({"objects": []})",
         "scenes/_Home.json: \"_Home\" is already assets/scenes/_Home.json"},
        {"prefabs/Keeper.json", R"({"object": {"name": "K"}})", "prefabs/Keeper.json: \"Keeper\" is already"},
        {"sprites/Dot.json", "{}", "sprites: an asset overlay holds only scenes, prefabs and anims"},
    };
    // Each round adds one forbidden file to an otherwise valid overlay, so the refusal can only
    // come from that file.
    for (const auto& c : refused) {
        write(c.file, c.text);
        SceneLibrary library{std::string(WOOLLY_TEST_DIR) + "/fixtures/assets"};
        library.addOverlay(over);
        std::string error;
        EXPECT_FALSE(library.open(&error)) << c.file;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // rfind from position 0 is a starts-with test: the message must open with the overlay's
        // path, showing which folder to look in.
        EXPECT_EQ(error.rfind(over.generic_string(), 0), 0u) << error;
        // This removes the whole folder of that kind and the valid files in it. For
        // "scenes/_Home.json" Extra.json goes too, so the lines below put it back for the next
        // round; "sprites" held nothing else.
        fs::remove_all(over / fs::path(c.file).parent_path());
        if (fs::path(c.file).parent_path() == "scenes") write("scenes/Extra.json", R"({"objects": []})");
        if (fs::path(c.file).parent_path() == "prefabs")
            write("prefabs/Bits/Extra.json", R"({"object": {"name": "Bit"}})");
    }
    fs::remove_all(over);
}
