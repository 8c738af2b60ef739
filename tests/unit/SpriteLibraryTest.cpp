// Sprite files: the shipped art reads cleanly and draws (the SVG reader's own cases are in
// SvgReaderTest); a listed file is read when its sprite is first needed, a start reads the
// art of the screen it shows, and the data check reads every file.
#include "platform/render/SpriteLibrary.h"

#include "platform/headless/VideoLayer.h"
#include "platform/render/Renderer.h"
#include "tests/unit/GameHarness.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace woolly {
namespace {

namespace fs = std::filesystem;

TEST(SpriteLibrary, ShippedSpritesLoadAndDraw) {
    SpriteLibrary lib;
    std::vector<std::string> problems;
    lib.loadFolder(std::string(WOOLLY_TEST_DIR) + "/../assets/sprites", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const char* name : {"Sheep", "Cloud", "Hill", "Tree", "Button", "Panel", "Coin"}) {
        const Sprite* s = lib.find(name);
        ASSERT_NE(s, nullptr) << name;
        const auto tex = s->texture();
        int opaque = 0;
        for (int y = 0; y < tex->height(); ++y)
            for (int x = 0; x < tex->width(); ++x)
                opaque += tex->pixel(x, y)[3] == 255;
        EXPECT_GT(opaque, tex->width() * tex->height() / 5) << name << " is mostly empty";
    }
}

// Home/Round.svg and Level1/Square.svg draw; Level1/Torn.svg is no SVG at all;
// Level2/Round.svg repeats a name.
struct ArtFolder {
    fs::path root = fs::temp_directory_path() / ("woolly-sprites-" + std::to_string(::getpid()));
    ArtFolder() {
        const char* good = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2">)"
                           R"(<rect x="0" y="0" width="2" height="2" fill="#336699"/></svg>)";
        write("Home/Round.svg", good);
        write("Level1/Square.svg", good);
        write("Level1/Torn.svg", "<svg viewBox=");
        write("Level2/Round.svg", good);
    }
    ~ArtFolder() { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    std::string shown(const fs::path& p) const { return p.lexically_relative(root).generic_string(); }
};

TEST(SpriteLibrary, AListedFileIsReadWhenItsSpriteIsFirstAskedFor) {
    ArtFolder art;
    SpriteLibrary lib;
    std::vector<std::string> sunk;
    lib.setProblemSink([&sunk](const std::string& line) { sunk.push_back(line); });
    std::vector<std::string> problems;
    lib.indexFolder(art.root, problems, [&art](const fs::path& p) { return art.shown(p); });
    // Listing reads nothing: only the repeated name is a problem yet.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "Level2/Round.svg: a sprite named \"Round\" is already loaded");
    EXPECT_EQ(lib.filesRead(), 0u);
    EXPECT_TRUE(lib.has("Square") && lib.has("Torn") && lib.has("Round"));
    EXPECT_EQ(lib.folderOf("Square"), "Level1");
    EXPECT_EQ(lib.folderOf("Round"), "Home");

    const Sprite* square = lib.find("Square");
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->size.x, 2);
    EXPECT_EQ(lib.filesRead(), 1u);
    EXPECT_FALSE(lib.isRead("Round"));
    EXPECT_EQ(lib.find("Square"), square); // read once
    EXPECT_TRUE(sunk.empty());

    // A broken file, read on first ask: one line naming it, to the sink, once; then it is gone.
    EXPECT_EQ(lib.find("Torn"), nullptr);
    ASSERT_EQ(sunk.size(), 1u);
    EXPECT_EQ(sunk[0].rfind("Level1/Torn.svg", 0), 0u) << sunk[0];
    EXPECT_EQ(lib.find("Torn"), nullptr);
    EXPECT_EQ(sunk.size(), 1u);
    EXPECT_FALSE(lib.has("Torn"));

    // The data check's reading of the rest: the one left, with its problems in the list.
    std::vector<std::string> rest;
    lib.readAll(rest);
    EXPECT_TRUE(rest.empty()) << rest.front();
    EXPECT_TRUE(lib.isRead("Round"));
    EXPECT_EQ(lib.filesRead(), 3u);
}

TEST(SpriteLibrary, AGatheringNotesWhatIsAskedForAndReadsItAtItsEnd) {
    ArtFolder art;
    SpriteLibrary lib;
    std::vector<std::string> problems, sunk;
    lib.setProblemSink([&sunk](const std::string& line) { sunk.push_back(line); });
    lib.indexFolder(art.root, problems);
    {
        SpriteLibrary::Gathering reading(lib);
        EXPECT_EQ(lib.find("Square"), nullptr);
        EXPECT_EQ(lib.find("Torn"), nullptr);
        EXPECT_EQ(lib.filesRead(), 0u);
    }
    EXPECT_TRUE(lib.isRead("Square"));
    EXPECT_TRUE(lib.isRead("Torn"));
    EXPECT_FALSE(lib.isRead("Round"));
    EXPECT_EQ(sunk.size(), 1u);
    EXPECT_NE(lib.find("Square"), nullptr);
    EXPECT_EQ(lib.filesRead(), 2u);
}

// A window's start: the home screen's art is read before its first frame, all at once, and
// no level's; a level's art is read as the level starts, that of objects shown later too.
struct FirstFrameOutput : RenderOutput {
    const SpriteLibrary* sprites = nullptr;
    int frames = 0;
    std::size_t readAtFirstFrame = 0;
    void present(const DrawList&, Color) override {
        if (frames++ == 0) readAtFirstFrame = sprites->filesRead();
    }
};

TEST(SpriteLibrary, AStartReadsTheArtOfItsScreenOnly) {
    test::GameHarness h;
    const SpriteLibrary& sprites = h.game.video().sprites();
    EXPECT_EQ(sprites.filesRead(), 0u);
    FirstFrameOutput window;
    window.sprites = &sprites;
    Renderer::of(h.engine).setOutput(&window);
    h.start("_Home");
    h.seconds(0.5);
    ASSERT_GT(window.frames, 0);
    EXPECT_GT(window.readAtFirstFrame, 10u);
    EXPECT_EQ(sprites.filesRead(), window.readAtFirstFrame) << "read one by one after the first frame";
    auto readIn = [&sprites](const std::string& folder) {
        int n = 0;
        for (const auto& name : sprites.names())
            n += sprites.folderOf(name) == folder && sprites.isRead(name);
        return n;
    };
    EXPECT_GT(readIn("Home"), 0);
    for (int level = 1; level <= 20; ++level)
        EXPECT_EQ(readIn("Level" + std::to_string(level)), 0) << level;
    EXPECT_LT(sprites.filesRead() * 3, sprites.size());

    // As the home screen's play button does.
    h.engine.loadScene("Level4");
    h.seconds(0.5);
    ASSERT_NE(h.engine.tryFindByTag("Level"), nullptr);
    // Its stop's art too, though the stop's objects show later.
    EXPECT_TRUE(sprites.isRead("Hammer") && sprites.isRead("PicHammer") && sprites.isRead("PicRock"));
    EXPECT_EQ(readIn("Level5"), 0);
    Renderer::of(h.engine).setOutput(nullptr);
}

} // namespace
} // namespace woolly
