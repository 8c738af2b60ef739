/*
 * Feeds script text to the runner's parser and compares the actions, or the one error line, that
 * come back; no game is started. The small builders below make the expected action, and describe
 * turns both sides into text for the comparison. A good script gives its actions and an empty
 * error, while a broken one gives an error naming file and line and no actions at all. Later tests
 * cover which actions let time pass, how seconds become frames, and whether the help text agrees
 * with the tables that the parsers use.
 */
#include "platform/headless/RunnerScript.h"

#include "platform/headless/CommandLine.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace woolly {
namespace {

using Kind = ScriptAction::Kind;

// Every field of an action in one string, so that a mismatch shows all of them at once.
std::string describe(const ScriptAction& a) {
    // The line number is left out, so an expected action need not set one; tests that care about
    // it compare it separately.
    std::ostringstream out;
    out << "kind=" << static_cast<int>(a.kind) << " seconds=" << a.seconds << " event=[" << a.event << "]";
    for (const Condition& c : a.conditions)
        out << " cond[" << c.key << "]=[" << c.value << "]";
    out << " name=[" << a.name << "] flag=" << a.flag << " pref=[" << a.prefType << "][" << a.prefValue << "]"
        << " xy=" << a.x1 << "," << a.y1 << "," << a.x2 << "," << a.y2;
    return out.str();
}

// Fields that are not set keep their defaults. A parser that filled in a field the action does not
// use would therefore show up as a mismatch.
ScriptAction make(Kind kind) {
    ScriptAction a;
    a.kind = kind;
    return a;
}

ScriptAction withSeconds(Kind kind, double seconds) {
    ScriptAction a = make(kind);
    a.seconds = seconds;
    return a;
}

// The seconds mean two things: for Until the time within which the event must come, for Quiet the
// time for which it must stay away.
ScriptAction watch(Kind kind, std::string event, std::vector<Condition> conditions, double seconds) {
    ScriptAction a = withSeconds(kind, seconds);
    a.event = std::move(event);
    a.conditions = std::move(conditions);
    return a;
}

ScriptAction named(Kind kind, std::string name) {
    ScriptAction a = make(kind);
    a.name = std::move(name);
    return a;
}

// The flag is true for yes, fill, watch and background, and false for no, nofill, skip and
// foreground.
ScriptAction flagged(Kind kind, bool flag) {
    ScriptAction a = make(kind);
    a.flag = flag;
    return a;
}

// The value stays text whatever its type, so "0.45" is compared as written and not as a rounded
// number.
ScriptAction pref(std::string key, std::string type, std::string value) {
    ScriptAction a = named(Kind::PrefSet, std::move(key));
    a.prefType = std::move(type);
    a.prefValue = std::move(value);
    return a;
}

// A touch uses only the first point, so its second point and its seconds are passed as 0.
ScriptAction points(Kind kind, float x1, float y1, float x2, float y2, double seconds) {
    ScriptAction a = withSeconds(kind, seconds);
    a.x1 = x1;
    a.y1 = y1;
    a.x2 = x2;
    a.y2 = y2;
    return a;
}

// One script line and the action it must turn into.
struct GoodLine {
    std::string text;
    ScriptAction expected;
};

TEST(RunnerScript, EveryActionParsesToItsFields) {
    // An until without "within" waits up to 120 s, which is why that number recurs here. A
    // condition is split at its first equals sign: "text=a=b" is the field text with the value
    // "a=b", and "text=" has an empty value. The two large int values are the ends of the 32-bit
    // range, which are still allowed.
    const std::vector<GoodLine> cases = {
        {"wait 1.5", withSeconds(Kind::Wait, 1.5)},
        {"wait 0", withSeconds(Kind::Wait, 0)},
        {"wait 2", withSeconds(Kind::Wait, 2)},
        {"until scene", watch(Kind::Until, "scene", {}, 120)},
        {"until scene name=Level1", watch(Kind::Until, "scene", {{"name", "Level1"}}, 120)},
        {"until tap target=PlayBtn handled=true within 3",
         watch(Kind::Until, "tap", {{"target", "PlayBtn"}, {"handled", "true"}}, 3)},
        {"until scene within 0.5", watch(Kind::Until, "scene", {}, 0.5)},
        {"until prefs values.Coins=200", watch(Kind::Until, "prefs", {{"values.Coins", "200"}}, 120)},
        {"until text text=", watch(Kind::Until, "text", {{"text", ""}}, 120)},
        {"until warn text=a=b", watch(Kind::Until, "warn", {{"text", "a=b"}}, 120)},
        {"quiet warn for 10", watch(Kind::Quiet, "warn", {}, 10)},
        {"quiet ad kind=rewarded what=earned for 2.5",
         watch(Kind::Quiet, "ad", {{"kind", "rewarded"}, {"what", "earned"}}, 2.5)},
        {"tap PlayBtn", named(Kind::Tap, "PlayBtn")},
        {"tap Canvas/Popup/NextBtn", named(Kind::Tap, "Canvas/Popup/NextBtn")},
        {"tap 7", named(Kind::Tap, "7")},
        {"choose right", named(Kind::Choose, "right")},
        {"choose wrong", named(Kind::Choose, "wrong")},
        {"touch 540 960", points(Kind::Touch, 540, 960, 0, 0, 0)},
        {"touch -10.5 0.25", points(Kind::Touch, -10.5f, 0.25f, 0, 0, 0)},
        {"drag 100 200 300.5 400 0.75", points(Kind::Drag, 100, 200, 300.5f, 400, 0.75)},
        {"key back", make(Kind::KeyBack)},
        {"online yes", flagged(Kind::Online, true)},
        {"online no", flagged(Kind::Online, false)},
        {"ads fill", flagged(Kind::Ads, true)},
        {"ads nofill", flagged(Kind::Ads, false)},
        {"video watch", flagged(Kind::Video, true)},
        {"video skip", flagged(Kind::Video, false)},
        {"app background", flagged(Kind::App, true)},
        {"vibrator yes", flagged(Kind::Vibrator, true)},
        {"vibrator no", flagged(Kind::Vibrator, false)},
        {"app foreground", flagged(Kind::App, false)},
        {"pref set Coins int 200", pref("Coins", "int", "200")},
        {"pref set Coins int -2147483648", pref("Coins", "int", "-2147483648")},
        {"pref set Coins int 2147483647", pref("Coins", "int", "2147483647")},
        {"pref set Volume float 0.45", pref("Volume", "float", "0.45")},
        {"pref set Volume float -3", pref("Volume", "float", "-3")},
        {"pref set Name string Woolly", pref("Name", "string", "Woolly")},
        {"pref set Name string \"\"", pref("Name", "string", "")},
        {"pref set Name string 12", pref("Name", "string", "12")},
        {"pref dump", make(Kind::PrefDump)},
        {"load Level3", named(Kind::Load, "Level3")},
        {"screenshot out/level3.png", named(Kind::Screenshot, "out/level3.png")},
        {"quit", make(Kind::Quit)},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedScript parsed = parseRunnerScript(c.text, "good.txt");
        // The error comes first, so a line that fails to parse shows its message and not just a
        // wrong count. The count then guards the index 0 below.
        ASSERT_EQ(parsed.error, "");
        ASSERT_EQ(parsed.actions.size(), 1u);
        EXPECT_EQ(describe(parsed.actions[0]), describe(c.expected));
        EXPECT_EQ(parsed.actions[0].line, 1);
    }
}

TEST(RunnerScript, QuotesKeepSpacesAndHashes) {
    // Quotes may open in the middle of a word, and the pieces join up: Canvas/"No need Btn" is one
    // name. Inside quotes a backslash escapes a quote or another backslash and is otherwise kept,
    // so C:\dir stays as it is. These C++ strings double each backslash, so what the parser sees
    // has half as many.
    const std::vector<GoodLine> cases = {
        {"tap \"No need Btn\"", named(Kind::Tap, "No need Btn")},
        {"tap \"a # b\" # a real comment", named(Kind::Tap, "a # b")},
        {"tap Canvas/\"No need Btn\"", named(Kind::Tap, "Canvas/No need Btn")},
        {"until anim name=\"4-running sheep\" loop=true",
         watch(Kind::Until, "anim", {{"name", "4-running sheep"}, {"loop", "true"}}, 120)},
        {"until text \"text\"=\"a=b c\"", watch(Kind::Until, "text", {{"text", "a=b c"}}, 120)},
        // An '=' inside quotes is part of the key, not the split point.
        {"until text \"a=b\"=c", watch(Kind::Until, "text", {{"a=b", "c"}}, 120)},
        {"until text text=\"\"", watch(Kind::Until, "text", {{"text", ""}}, 120)},
        {"until toast text=\"say \\\"baa\\\" \\\\ done\"",
         watch(Kind::Until, "toast", {{"text", "say \"baa\" \\ done"}}, 120)},
        {"until log text=\"C:\\dir\"", watch(Kind::Until, "log", {{"text", "C:\\dir"}}, 120)},
        {"pref set \"Player Name\" string \"Big Sheep\"", pref("Player Name", "string", "Big Sheep")},
        {"wait 1#no space before the comment", withSeconds(Kind::Wait, 1)},
        {"\t wait \t 1 \t", withSeconds(Kind::Wait, 1)},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedScript parsed = parseRunnerScript(c.text, "quotes.txt");
        ASSERT_EQ(parsed.error, "");
        ASSERT_EQ(parsed.actions.size(), 1u);
        EXPECT_EQ(describe(parsed.actions[0]), describe(c.expected));
    }
}

TEST(RunnerScript, CommentsAndBlankLinesKeepLineNumbers) {
    const std::string text = "\xEF\xBB\xBF# start from the first level\r\n"
                             "\r\n"
                             "load Level1   # comment after an action\r\n"
                             "   \t\n"
                             "#tap PlayBtn\n"
                             "until scene name=Level1\n"
                             "quit"; // no newline at the end
    const ParsedScript parsed = parseRunnerScript(text, "s.txt");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.actions.size(), 3u);
    EXPECT_EQ(parsed.actions[0].kind, Kind::Load);
    EXPECT_EQ(parsed.actions[0].name, "Level1");
    EXPECT_EQ(parsed.actions[0].line, 3);
    EXPECT_EQ(parsed.actions[1].kind, Kind::Until);
    EXPECT_EQ(parsed.actions[1].line, 6);
    // The count has to be right before the first condition is read below.
    ASSERT_EQ(parsed.actions[1].conditions.size(), 1u);
    EXPECT_EQ(parsed.actions[1].conditions[0].value, "Level1");
    EXPECT_EQ(parsed.actions[2].kind, Kind::Quit);
    EXPECT_EQ(parsed.actions[2].line, 7);
}

TEST(RunnerScript, EmptyScriptHasNoActions) {
    // Nothing to do is not an error: the result has no message and no actions.
    for (const char* text : {"", "\n\n", "# only a comment\n", "   "}) {
        const ParsedScript parsed = parseRunnerScript(text, "empty.txt");
        EXPECT_EQ(parsed.error, "") << text;
        EXPECT_TRUE(parsed.actions.empty()) << text;
    }
}

// A script that must be refused and the line the error must name.
struct BadScript {
    std::string text;
    int line;
    std::string fragment; // a word the message must hold, so that it points at the fault
};

TEST(RunnerScript, BadLinesNameFileAndLine) {
    const std::vector<BadScript> cases = {
        {"jump 3", 1, "unknown action"},
        {"Wait 1", 1, "unknown action"},
        {"wait 1\n\n# fine so far\ndance", 4, "dance"},
        {"tap \"No need Btn", 1, "unterminated quote"},
        {"wait 1\nuntil text text=\"abc # def", 2, "unterminated quote"},
        {"wait", 1, "wait"},
        {"wait 1 2", 1, "wait"},
        {"wait abc", 1, "abc"},
        {"wait 1s", 1, "1s"},
        {"wait 1,5", 1, "1,5"},
        {"wait +1", 1, "+1"},
        {"wait -1", 1, "-1"},
        {"wait inf", 1, "inf"},
        {"wait nan", 1, "nan"},
        {"wait 1e999", 1, "1e999"},
        {"until", 1, "event"},
        {"until within 5", 1, "event"},
        {"until handled=true", 1, "event"},
        {"until tap handled", 1, "K=V"},
        {"until tap =true", 1, "field name"},
        {"until tap within", 1, "within"},
        {"until tap within 5 handled=true", 1, "within"},
        {"until tap within 5 6", 1, "within"},
        {"until tap within x", 1, "x"},
        {"until tap within -2", 1, "-2"},
        {"until tap for 3", 1, "for"},
        {"until tap \"within\" 3", 1, "K=V"},
        {"quiet", 1, "event"},
        {"quiet warn", 1, "for"},
        {"quiet warn text=x", 1, "for"},
        {"quiet warn for", 1, "for"},
        {"quiet warn for 1 text=x", 1, "for"},
        {"quiet warn within 3", 1, "within"},
        {"quiet warn for -1", 1, "-1"},
        {"tap", 1, "tap"},
        {"tap a b", 1, "tap"},
        {"tap \"\"", 1, "empty"},
        {"choose", 1, "choose"},
        {"choose maybe", 1, "maybe"},
        {"choose right now", 1, "choose"},
        {"touch 1", 1, "touch"},
        {"touch a 2", 1, "a"},
        {"touch 1 nan", 1, "nan"},
        {"touch 1 2 3", 1, "touch"},
        {"drag 1 2 3 4", 1, "drag"},
        {"drag 1 2 3 4 -0.5", 1, "-0.5"},
        {"drag 1 2 x 4 1", 1, "x"},
        {"key", 1, "key"},
        {"key home", 1, "home"},
        {"online", 1, "online"},
        {"online maybe", 1, "maybe"},
        {"online true", 1, "true"},
        {"ads yes", 1, "yes"},
        {"video play", 1, "play"},
        {"video watch skip", 1, "video"},
        {"app", 1, "app"},
        {"app away", 1, "away"},
        {"vibrator", 1, "vibrator"},
        {"vibrator maybe", 1, "maybe"},
        {"app background now", 1, "app"},
        {"pref", 1, "pref"},
        {"pref get Coins", 1, "get"},
        {"pref dump all", 1, "dump"},
        {"pref set Coins int", 1, "pref set"},
        {"pref set Coins int 1 2", 1, "pref set"},
        {"pref set Coins bool true", 1, "bool"},
        {"pref set Coins int 2147483648", 1, "32-bit"},
        {"pref set Coins int -2147483649", 1, "32-bit"},
        {"pref set Coins int 99999999999999999999", 1, "32-bit"},
        {"pref set Coins int 1.5", 1, "1.5"},
        {"pref set Coins int abc", 1, "abc"},
        {"pref set Coins int \"\"", 1, "int"},
        {"pref set Volume float abc", 1, "abc"},
        {"pref set Volume float 1e39", 1, "1e39"},
        {"pref set Volume float inf", 1, "inf"},
        {"pref set \"\" int 1", 1, "empty"},
        {"load", 1, "load"},
        {"load a b", 1, "load"},
        {"screenshot", 1, "screenshot"},
        {"quit now", 1, "quit"},
        // The first bad line stops the parse: line 5 is never reported.
        {"wait 1\nwait 2\n\nwait x\nwait y", 4, "x"},
    };
    for (const BadScript& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedScript parsed = parseRunnerScript(c.text, "bad.txt");
        const std::string prefix = "bad.txt:" + std::to_string(c.line) + ": ";
        EXPECT_EQ(parsed.error.substr(0, prefix.size()), prefix) << parsed.error;
        // Something has to follow the place; a bare file and line would not tell a script's author
        // what is wrong.
        EXPECT_GT(parsed.error.size(), prefix.size()) << "no message";
        EXPECT_NE(parsed.error.find(c.fragment), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "error must be one line";
        EXPECT_TRUE(parsed.actions.empty()) << "a broken script must not run in part";
    }
}

TEST(RunnerScript, OnlyStartUpActionsLetNoTimePass) {
    // The flag tells setting up from playing: preferences, the simulated network, adverts and
    // vibrator, and loading a scene take no time. Putting the app in the background does, although
    // its line looks much like the other switches.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"pref set Coins int 1", false},
        {"online no", false},
        {"ads nofill", false},
        {"video skip", false},
        {"vibrator yes", false},
        {"load Level1", false},
        {"app background", true},
        {"wait 1", true},
        {"until scene", true},
        {"quiet warn for 1", true},
        {"tap PlayBtn", true},
        {"choose right", true},
        {"touch 1 2", true},
        {"drag 1 2 3 4 1", true},
        {"key back", true},
        {"pref dump", true},
        {"screenshot a.png", true},
        {"quit", true},
    };
    for (const auto& [text, passes] : cases) {
        const ParsedScript parsed = parseRunnerScript(text, "t.txt");
        // A line that fails to parse would leave no action to ask, so the test stops here and
        // shows the error.
        ASSERT_EQ(parsed.actions.size(), 1u) << text << " " << parsed.error;
        EXPECT_EQ(parsed.actions[0].lets_time_pass(), passes) << text;
    }
}

// A part of a frame counts as a whole one: 0.0001 s at 60 a second is 0.006 frames and gives 1.
// Tiny rounding errors must not add a frame, though: 4.15 * 60 comes out just above 249 and stays
// 249, while a millionth of a second over one frame is 1.00006 frames and gives 2. Negative or
// undefined times and a rate of 0 give no frames, and times too long for an int stop at INT_MAX.
TEST(RunnerScript, FramesForRoundsUpToWholeFrames) {
    struct Case {
        double seconds;
        int fps;
        int frames;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {0.5, 60, 30},
        {1.0 / 60.0, 60, 1},
        {0.0001, 60, 1},
        {0, 60, 0},
        {1.2, 60, 72},
        {2.9, 60, 174},
        // seconds * fps lands just above a whole number: 249.00000000000003, 7.000000000000001
        {4.15, 60, 249},
        {0.07, 100, 7},
        {0.1, 30, 3},
        {0.7, 30, 21},
        {1.0 / 60.0 + 1e-6, 60, 2},
        {600, 60, 36000},
        {-1, 60, 0},
        {std::nan(""), 60, 0},
        {1, 0, 0},
        {1e300, 60, INT_MAX},
        {std::numeric_limits<double>::infinity(), 60, INT_MAX},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(framesFor(c.seconds, c.fps), c.frames) << c.seconds << " s at " << c.fps << " fps";
    }
}

// --help is made from the parsers' tables: every action the script parser can produce and
// every option the command line takes is listed, and each row's example is read as its word.
TEST(RunnerHelp, ListsEveryActionAndOptionTheParsersAccept) {
    const std::string help = commandLineHelp();
    std::set<int> kinds;
    for (const RunnerAction& row : runnerActions()) {
        // The line break and indent before the usage and the two spaces after it pin down the
        // whole entry, so a usage that is only the start of a longer one does not pass for it.
        EXPECT_NE(help.find(std::string("\n  ") + row.usage + "  "), std::string::npos) << row.usage;
        const ParsedScript parsed = parseRunnerScript(row.example, "help.txt");
        ASSERT_EQ(parsed.error, "") << row.example;
        ASSERT_EQ(parsed.actions.size(), 1u) << row.example;
        // The example must be the bare word, as with "quit", or the word followed by a space. A
        // plain prefix test would let a longer word through.
        EXPECT_EQ(std::string(row.example).rfind(std::string(row.word) + " ", 0) == 0 ||
                      std::string(row.example) == row.word,
                  true)
            << row.example;
        kinds.insert(static_cast<int>(parsed.actions[0].kind));
    }
    // Every kind of action, from the first enumerator to the last.
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(Kind::Quit) + 1);
    EXPECT_EQ(parseRunnerScript("fly away", "s.txt").error, "s.txt:1: unknown action 'fly'");

    std::string error;
    for (const CommandLineOption& option : commandLineOptions()) {
        std::string shown = std::string("\n  ") + option.name;
        std::vector<std::string> args = {"woolly", option.name};
        // An option without a value text is a plain switch and is passed on its own.
        if (option.value) {
            shown += std::string(" ") + option.value;
            // A number, else the first of the words the option takes, else a name.
            const std::string v = option.value;
            // Turns the placeholder shown in the help into a value the parser accepts. For a
            // choice such as "a|b" the text up to the bar is taken, "a"; without a bar the whole
            // text is used.
            args.push_back(v == "N" || v == "S" ? "1"
                           : v == "WxH"         ? "1920x1080"
                           : v == "CODE"        ? "pt-BR"
                                                : v.substr(0, v.find('|')));
        }
        EXPECT_NE(help.find(shown + "  "), std::string::npos) << option.name;
        // The pointers refer to the strings in args, which is complete by now and outlives the
        // call.
        std::vector<const char*> argv;
        for (const auto& a : args)
            argv.push_back(a.c_str());
        EXPECT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), &error))
            << option.name << error;
    }
    // A window size is two whole numbers of pixels, neither tiny nor huge.
    for (const char* bad : {"1920", "1920x", "x1080", "8x8", "1920x1080x2", "99999x1080", "-5x10"}) {
        // These lack a number, are too small or too large, hold a third number or are negative. In
        // each the form or the range alone is enough to refuse the option.
        const char* argv[] = {"woolly", "--window", bad};
        EXPECT_FALSE(parseCommandLine(3, argv, &error)) << bad;
    }
    const char* sized[] = {"woolly", "--window", "800x450"};
    const auto cl = parseCommandLine(3, sized, &error);
    // The result is empty when parsing fails, so this has to hold before the sizes are read.
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->windowWidth, 800);
    EXPECT_EQ(cl->windowHeight, 450);
    const char* unknown[] = {"woolly", "--fly"};
    EXPECT_FALSE(parseCommandLine(2, unknown, &error));
    // The message starts with the program's name and repeats the option as typed. The string was
    // used by the calls before, so the exact match shows that it holds only the latest error.
    EXPECT_EQ(error, "woolly: unknown option --fly");
}

} // namespace
} // namespace woolly
