// The runner's player actions served by the drawing and UI layer: what a tap on a button that
// is not shown says, screenshots, and the back key's one frame.
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace woolly {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string output;
};

struct PlayerActions : ::testing::Test {
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("woolly-actions-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    Outcome run(const std::string& text) {
        const fs::path script = dir / "s.txt";
        // The temporary stream closes at the end of this statement, so the script is flushed to
        // disk before the program started below reads it.
        std::ofstream(script) << text;
        // Folding stderr into stdout puts error messages into the output that the tests search.
        const std::string cmd = std::string(WOOLLY_BINARY) + " --data-dir " + (dir / "data").string() +
                                " --script " + script.string() + " 2>&1";
        Outcome o{-1, ""};
        FILE* p = popen(cmd.c_str(), "r");
        std::array<char, 512> buf{};
        while (p && fgets(buf.data(), buf.size(), p))
            o.output += buf.data();
        // The exit code is known only once pclose has waited for the program, so the output is
        // read to its end first; -1 marks a popen that failed.
        o.status = p ? WEXITSTATUS(pclose(p)) : -1;
        return o;
    }
};

TEST_F(PlayerActions, TapsOnButtonsThatAreNotThereAreScriptErrors) {
    const struct {
        const char* action;
        const char* message;
    } cases[] = {
        {"tap NoSuchBtn", "s.txt:3: no button \"NoSuchBtn\" is shown"},
        {"tap Elsewhere/PlayBtn", "s.txt:3: no button \"Elsewhere/PlayBtn\" is shown"},
        {"tap Title", "s.txt:3: no button \"Title\" is shown"}, // a text, not a button
    };
    for (const auto& c : cases) {
        const Outcome o = run(std::string("load _Gallery\nwait 0.1\n") + c.action + "\n");
        EXPECT_EQ(o.status, 2) << c.action << o.output;
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    }
    // The same script with a button that is shown ends with 0, so the 2 above comes from the
    // button and not from loading the scene.
    EXPECT_EQ(run("load _Gallery\nwait 0.1\ntap GalleryUI/Panel/PlayBtn\n").status, 0);
}

TEST_F(PlayerActions, ScreenshotWritesTheFrameAsPng) {
    const fs::path shot = dir / "frame.png";
    const Outcome o = run("load _Gallery\nwait 0.1\nscreenshot " + shot.string() + "\n");
    ASSERT_EQ(o.status, 0) << o.output;
    std::ifstream in(shot, std::ios::binary);
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    ASSERT_TRUE(in.good());
    EXPECT_EQ(head[1], 'P');
    // A PNG starts with an 8-byte signature, then the header chunk's length and type, so the width
    // sits at byte 16 and the height at byte 20, high byte first: 0, 0, 7, 128 gives 7 * 256 + 128
    // = 1920.
    EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 1920);
    EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 1080);

    const Outcome bad = run("load _Gallery\nwait 0.1\nscreenshot /no-such-folder/frame.png\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("s.txt:3: /no-such-folder/frame.png: cannot be written"), std::string::npos)
        << bad.output;
}

TEST(BackKey, ReadsAsReleasedForExactlyTheNextFrame) {
    Engine engine;
    Input& input = Input::of(engine);
    engine.advanceFrame();
    EXPECT_FALSE(input.backReleased());
    input.pushBackKey();
    EXPECT_FALSE(input.backReleased()); // not before the frame's input step
    engine.advanceFrame();
    EXPECT_TRUE(input.backReleased());
    engine.advanceFrame();
    EXPECT_FALSE(input.backReleased());
}

} // namespace
} // namespace woolly
