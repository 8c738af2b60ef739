// The headless game's exit status and messages for scripts that pass, fail a check or are
// broken.
#include "platform/headless/CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// What one run of the game left behind: its exit code, or -1 if it could not be started, and its
// standard output and error mixed in one text.
struct Outcome {
    int status;
    std::string output;
};

// Writes the script to a file, runs the game on it through the shell and returns once it has
// ended. The data folder lies inside the temporary folder that is deleted afterwards, so nothing
// one run saves reaches the next. The extra text goes to the shell unquoted and may therefore hold
// several options.
Outcome runScript(const std::string& text, const std::string& extra = "",
                  const char* game = WOOLLY_TEST_BINARY) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running side by side out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("woolly-exit-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "s.txt";
    std::ofstream(script) << text;
    // A game that hangs is stopped after 120 s, and timeout then exits with 124, which matches
    // none of the statuses expected here.
    const std::string cmd = std::string("timeout 120 ") + game + " --headless --data-dir " +
                            (dir / "data").string() + " --script " + script.string() + " " + extra + " 2>&1";
    Outcome o{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 512> buf{};
    // Reads until the game closes its output. A line longer than the buffer comes in pieces that
    // are simply joined.
    while (p && fgets(buf.data(), buf.size(), p))
        o.output += buf.data();
    // pclose waits for the end and returns a wait status, from which the macro takes the exit
    // code.
    o.status = p ? WEXITSTATUS(pclose(p)) : -1;
    fs::remove_all(dir);
    return o;
}

} // namespace

TEST(RunnerExit, StatusAndMessageFollowWhatTheScriptDid) {
    struct Case {
        const char* script;
        int status;
        const char* message; // expected on the output, "" for none
    };
    // Status 0 is a run that passed, 1 a check that failed while the script itself was in order,
    // and 2 a script that cannot be carried out. In the second case the long wait after quit is
    // never reached.
    const Case cases[] = {
        {"load _TestOther\nwait 0.5\n", 0, ""},
        {"load _TestOther\nquit\nwait 9999\n", 0, ""},
        {"load _TestOther\nuntil log text=never within 0.5\n", 1,
         "s.txt:2: until log text=never: not seen within 0.5 s"},
        {"load _TestOther\nquiet scene for 1\n", 1, "s.txt:2: quiet scene: seen at"},
        {"load _TestOther\nfly away\n", 2, "s.txt:2:"},
        {"load NoSuchScene\n", 2, "s.txt:1: no scene named \"NoSuchScene\""},
        {"load _TestOther\nwait 0.1\nload Elsewhere\n", 2, "s.txt:3: no scene named \"Elsewhere\""},
    };
    for (const Case& c : cases) {
        const Outcome o = runScript(c.script);
        EXPECT_EQ(o.status, c.status) << c.script << o.output;
        // An empty message is found in any output, so for the passing cases this line checks
        // nothing.
        EXPECT_NE(o.output.find(c.message), std::string::npos) << c.script << o.output;
    }
}

// The script asks for 60 s and the limit cuts it to 2. Frames count from 1 at time 0, so at 60 a
// second the end falls on frame 2 * 60 + 1 = 121.
TEST(RunnerExit, MaxTimeEndsTheRunCleanlyAndTraceCallsShowDelayedCalls) {
    const Outcome o = runScript("load _TestSample\nwait 60\n", "--max-time 2 --trace-calls --trace -");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find(R"("ev":"call","object":"Dice","script":"TestRoller","op":"Roll")"),
              std::string::npos);
    EXPECT_NE(o.output.find(R"({"t":2,"f":121,"ev":"end"})"), std::string::npos) << o.output;
}

TEST(RunnerExit, ALongDragStopsAtTheTimeLimit) {
    // 100000 s of drag would be six million frames.
    const Outcome o =
        runScript("load _TestOther\ndrag 10 10 900 500 100000\nwait 5\n", "--max-time 1 --trace -");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find(R"({"t":1,"f":61,"ev":"end"})"), std::string::npos) << o.output.substr(0, 2000);
}

// Each case starts the game with its own arguments, because runScript would add a valid script.
// The quotes around the paths keep the space in "a folder" from splitting the argument.
TEST(RunnerExit, ScriptsAndAssetFoldersThatAreNotThereAreSaidSo) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("woolly-paths-" + std::to_string(::getpid()));
    fs::create_directories(dir / "a folder");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--script '" + (dir / "a folder").string() + "'",
         (dir / "a folder").string() + ": is a folder, not a script"},
        {"--script '" + (dir / "missing.txt").string() + "'",
         (dir / "missing.txt").string() + ": cannot be read"},
        {"--assets '" + (dir / "no assets").string() + "' --scene _Home",
         (dir / "no assets").string() + ": no such asset folder"},
        {"--assets '" + (dir / "a folder").string() + "' --check-data",
         "a folder/build.json: cannot be read"},
    };
    for (const Case& c : cases) {
        std::string out;
        FILE* p = popen(
            (std::string("timeout 60 ") + WOOLLY_BINARY + " --headless " + c.args + " 2>&1").c_str(), "r");
        std::array<char, 512> buf{};
        while (p && fgets(buf.data(), buf.size(), p))
            out += buf.data();
        const int status = p ? WEXITSTATUS(pclose(p)) : -1;
        EXPECT_EQ(status, 2) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
        // A single newline in the whole output means the error is one line, with nothing before or
        // after it.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.args << "\n" << out;
    }
    fs::remove_all(dir);
}

TEST(RunnerExit, InputThatIsNoFileOrTooLargeOrUnwritableIsOneLineAndExitTwo) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("woolly-inputs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    // 5u << 20 is 5242880 letters, well over the 4194304 bytes a file may have.
    std::ofstream(dir / "big.txt") << "load _TestOther\n# " << std::string(5u << 20, 'x') << "\n";
    // The zero byte is written as a character of its own; inside a string literal it would end the
    // text there.
    std::ofstream(dir / "nul.txt") << "load _TestOther\nwa" << '\0' << "it 1\n";
    std::ofstream(dir / "ok.txt") << "load _TestOther\nwait 0.5\n";
    struct Case {
        std::string args;
        std::string message;
    };
    // The table asks for the size of big.txt while it is being built, so the files have to be
    // written before this point.
    const Case cases[] = {
        // An endless stream and a pipe nobody writes are refused before a byte is read.
        {"--script /dev/zero", "/dev/zero: is not a regular file"},
        {"--script " + (dir / "pipe").string(), (dir / "pipe").string() + ": is not a regular file"},
        {"--script " + (dir / "big.txt").string(), (dir / "big.txt").string() + ": is " +
                                                       std::to_string(fs::file_size(dir / "big.txt")) +
                                                       " bytes, more than the 4194304 a file may have"},
        // The message goes on past a NUL byte.
        {"--script " + (dir / "nul.txt").string(),
         (dir / "nul.txt").string() + ":2: unknown action 'wa\\0it'"},
        // A trace that loses its lines is no passing run.
        {"--script " + (dir / "ok.txt").string() + " --trace /dev/full",
         "/dev/full: the trace cannot be written (No space left on device)"},
    };
    for (const Case& c : cases) {
        std::string out;
        // Opening a pipe with no writer would block, so a game that tried it would be stopped by
        // the timeout and fail the status check.
        FILE* p = popen((std::string("timeout 60 ") + WOOLLY_TEST_BINARY + " --headless --data-dir " +
                         (dir / "data").string() + " " + c.args + " 2>&1")
                            .c_str(),
                        "r");
        std::array<char, 512> buf{};
        while (p && fgets(buf.data(), buf.size(), p))
            out += buf.data();
        const int status = p ? WEXITSTATUS(pclose(p)) : -1;
        EXPECT_EQ(status, 2) << c.args << "\n" << out;
        // The whole output is compared, so a stray extra line fails as well.
        EXPECT_EQ(out, c.message + "\n") << c.args;
    }
    fs::remove_all(dir);
}

TEST(RunnerExit, ATapReachesAPanelOpenedByTheTapBefore) {
    // The level grid opens and its button is tapped in the same frame: the level loads.
    const Outcome o = runScript("load _Home\nwait 3\ntap LevelBtn\ntap 1\nuntil scene name=Level1 within 1\n",
                                "", WOOLLY_BINARY);
    EXPECT_EQ(o.status, 0) << o.output;
}

TEST(RunnerExit, UsageErrorsExitTwoWithOneLine) {
    // The script itself is valid, so the status can only come from the option.
    const Outcome o = runScript("wait 1\n", "--fps zero");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.output.find("woolly: --fps needs a whole number"), std::string::npos) << o.output;
}

TEST(RunnerExit, TheShippedGameHasNoTestContentAndHelpsFromTheParsersTables) {
    // The same scene loads in the test binary, so the failure here shows that the shipped one does
    // not carry it.
    const Outcome shipped = runScript("load _TestOther\nwait 0.5\n", "", WOOLLY_BINARY);
    EXPECT_EQ(shipped.status, 2) << shipped.output;
    EXPECT_NE(shipped.output.find("s.txt:1: no scene named \"_TestOther\""), std::string::npos)
        << shipped.output;
    const Outcome help = runScript("wait 1\n", "--help", WOOLLY_BINARY);
    EXPECT_EQ(help.status, 0);
    // The test is linked with the same help function, so the two texts must agree to the last
    // character.
    EXPECT_EQ(help.output, woolly::commandLineHelp());
}
