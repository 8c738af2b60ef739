/*
 * Runs tables of JSON trace lines through traceLineMatches and compares each verdict with the one
 * the row expects. A row pairs a line with an event name and a list of key and value texts. The
 * event name has to equal the line's "ev" string, and then each condition is looked up in the line
 * and compared according to the JSON type found there. Many rows sit next to a near miss, so
 * loosening or tightening a comparison shows up as a wrong verdict. The rows share no state, so
 * they can be added or reordered freely.
 */
#include "platform/headless/TraceMatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace woolly {
namespace {

struct MatchCase {
    const char* line; // one trace line as the game writes it
    // Compared with the whole "ev" string: "scen" does not match a line whose event is "scene".
    const char* event;
    // Values are plain text, as a script would spell them, whatever type the line holds. An empty
    // list asks for the event name alone.
    std::vector<Condition> conditions;
    bool matches;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the results of the rows after it.
void runCases(const std::vector<MatchCase>& cases) {
    for (const MatchCase& c : cases) {
        std::string shown = std::string(c.event);
        for (const Condition& k : c.conditions)
            shown += " " + k.key + "=" + k.value;
        // The scope ends with the loop body, so a failure message names just the row that caused
        // it. Without it every failure would point at the same EXPECT line.
        SCOPED_TRACE(std::string(c.line) + "  vs  " + shown);
        // The line is parsed before the matcher sees it, so each row needs valid JSON, or parse
        // throws and ends the test. The root need not be an object: an array and a bare string are
        // passed on purpose below.
        EXPECT_EQ(traceLineMatches(nlohmann::json::parse(c.line), c.event, c.conditions), c.matches);
    }
}

// A condition on an absent field fails, even when it asks for "null": the tap line without a
// target does not match target=null, while a line that spells out "target":null does, as a later
// test shows. An "ev" that is not a string matches nothing, so the number 3 is not the event "3".
TEST(TraceMatch, EventTypeAndPresence) {
    runCases({
        {R"({"t":0.017,"f":1,"ev":"scene","name":"Level1","index":3})", "scene", {}, true},
        {R"({"t":0.017,"f":1,"ev":"scene","name":"Level1","index":3})", "tap", {}, false},
        {R"({"t":0.017,"f":1,"ev":"scene","name":"Level1","index":3})", "scen", {}, false},
        {R"({"t":0.017,"f":1,"ev":"scene","name":"Level1"})", "scene", {{"index", "3"}}, false},
        {R"({"t":0.017,"f":1,"ev":"tap","handled":false})", "tap", {{"target", "null"}}, false},
        {R"({"t":0.017,"f":1,"ev":"end"})", "end", {}, true},
        // Not a trace line at all: no match, and no throw.
        {R"({"t":0.017,"f":1})", "end", {}, false},
        {R"({"ev":3})", "3", {}, false},
        {R"(["ev","end"])", "end", {}, false},
        {R"("end")", "end", {}, false},
    });
}

// The condition text has to be a number from end to end, so "2x" and the empty string fail, while
// "2.0" and "2e0" both equal 2. Fractions are compared at float precision: 0.45 and
// 0.449999988079071 round to the same float, but 0.4501 rounds to another. Whole numbers need a
// separate path, because 9007199254740993 is 2^53 + 1 and as a double would become
// 9007199254740992, making the two unequal rows match. 1e300 lies far above the largest float,
// about 3.4e38, so it cannot go through the float comparison.
TEST(TraceMatch, NumbersCompareAsNumbers) {
    runCases({
        {R"({"ev":"anim","speed":2})", "anim", {{"speed", "2"}}, true},
        {R"({"ev":"anim","speed":2})", "anim", {{"speed", "2.0"}}, true},
        {R"({"ev":"anim","speed":2})", "anim", {{"speed", "2e0"}}, true},
        {R"({"ev":"anim","speed":2})", "anim", {{"speed", "3"}}, false},
        {R"({"ev":"anim","speed":2})", "anim", {{"speed", "2.5"}}, false},
        {R"({"ev":"anim","speed":2})", "anim", {{"speed", "two"}}, false},
        {R"({"ev":"anim","speed":2})", "anim", {{"speed", "2x"}}, false},
        {R"({"ev":"anim","speed":2})", "anim", {{"speed", ""}}, false},
        {R"({"ev":"anim","speed":2.75})", "anim", {{"speed", "2.75"}}, true},
        {R"({"ev":"anim","speed":2.75})", "anim", {{"speed", "2.7"}}, false},
        {R"({"ev":"anim","speed":2.75})", "anim", {{"speed", "3"}}, false},
        {R"({"ev":"scene","index":-1})", "scene", {{"index", "-1"}}, true},
        {R"({"ev":"scene","index":-1})", "scene", {{"index", "1"}}, false},
        {R"({"ev":"scene","index":0})", "scene", {{"index", "-0"}}, true},
        // A 32-bit float written shortest: the script's 0.45 and the float's own digits both match.
        {R"({"ev":"sound","clip":"Baa","volume":0.45,"loop":false})", "sound", {{"volume", "0.45"}}, true},
        {R"({"ev":"sound","clip":"Baa","volume":0.45,"loop":false})",
         "sound",
         {{"volume", "0.449999988079071"}},
         true},
        {R"({"ev":"sound","clip":"Baa","volume":0.45,"loop":false})", "sound", {{"volume", "0.46"}}, false},
        {R"({"ev":"sound","clip":"Baa","volume":0.45,"loop":false})", "sound", {{"volume", "0.4501"}}, false},
        {R"({"ev":"music","clip":"Theme","volume":0.1})", "music", {{"volume", "0.1"}}, true},
        {R"({"ev":"x","t":1.017})", "x", {{"t", "1.017"}}, true},
        {R"({"ev":"x","t":1.017})", "x", {{"t", "1.018"}}, false},
        // Whole numbers beyond a double's 53 bits still compare exactly.
        {R"({"ev":"x","n":9007199254740993})", "x", {{"n", "9007199254740993"}}, true},
        {R"({"ev":"x","n":9007199254740993})", "x", {{"n", "9007199254740992"}}, false},
        {R"({"ev":"x","n":-9007199254740993})", "x", {{"n", "-9007199254740993"}}, true},
        {R"({"ev":"x","n":-9007199254740993})", "x", {{"n", "-9007199254740992"}}, false},
        // Out of a float's range: no overflow, compared as written.
        {R"({"ev":"x","v":1e300})", "x", {{"v", "1e300"}}, true},
        {R"({"ev":"x","v":1.5})", "x", {{"v", "1e300"}}, false},
        // A number never matches a boolean or null word.
        {R"({"ev":"x","v":0})", "x", {{"v", "false"}}, false},
        {R"({"ev":"x","v":0})", "x", {{"v", "null"}}, false},
    });
}

// The type in the line decides how the text is read. A boolean accepts just the lowercase words,
// so "1" and "True" fail against true. A string is compared character by character, with case, and
// without the JSON quotes around it. The word "null" matches a null field, but an empty text does
// not, which keeps a missing target apart from an empty name.
TEST(TraceMatch, BooleansStringsAndNull) {
    runCases({
        {R"({"ev":"tap","target":"PlayBtn","handled":true})", "tap", {{"handled", "true"}}, true},
        {R"({"ev":"tap","target":"PlayBtn","handled":true})", "tap", {{"handled", "false"}}, false},
        {R"({"ev":"tap","target":"PlayBtn","handled":false})", "tap", {{"handled", "false"}}, true},
        {R"({"ev":"tap","target":"PlayBtn","handled":false})", "tap", {{"handled", "true"}}, false},
        {R"({"ev":"tap","target":"PlayBtn","handled":true})", "tap", {{"handled", "1"}}, false},
        {R"({"ev":"tap","target":"PlayBtn","handled":true})", "tap", {{"handled", "True"}}, false},
        {R"({"ev":"tap","target":"PlayBtn","handled":true})", "tap", {{"target", "PlayBtn"}}, true},
        {R"({"ev":"tap","target":"PlayBtn","handled":true})", "tap", {{"target", "playbtn"}}, false},
        {R"({"ev":"tap","target":"PlayBtn","handled":true})", "tap", {{"target", "\"PlayBtn\""}}, false},
        {R"({"ev":"tap","target":"PlayBtn","handled":true})", "tap", {{"target", "null"}}, false},
        {R"({"ev":"tap","target":null,"handled":false})", "tap", {{"target", "null"}}, true},
        {R"({"ev":"tap","target":null,"handled":false})", "tap", {{"target", ""}}, false},
        {R"({"ev":"tap","target":null,"handled":false})", "tap", {{"target", "PlayBtn"}}, false},
        {R"({"ev":"anim","object":"Sheep","name":"4-running sheep"})",
         "anim",
         {{"name", "4-running sheep"}},
         true},
        // Strings stay strings: "2" as text matches 2 as written, not 2.0.
        {R"({"ev":"text","object":"CoinText","text":"2"})", "text", {{"text", "2"}}, true},
        {R"({"ev":"text","object":"CoinText","text":"2"})", "text", {{"text", "2.0"}}, false},
        {R"({"ev":"text","object":"CoinText","text":"true"})", "text", {{"text", "true"}}, true},
        {R"({"ev":"text","object":"CoinText","text":""})", "text", {{"text", ""}}, true},
        {R"({"ev":"text","object":"CoinText","text":"say \"baa\""})",
         "text",
         {{"text", "say \"baa\""}},
         true},
    });
}

// Conditions are joined by "and", and a key given twice is checked twice: repeating kind=rewarded
// changes nothing, while adding kind=banner fails because one field cannot equal both. A map keyed
// by name would lose one of the two.
TEST(TraceMatch, EveryConditionMustHold) {
    const char* line = R"({"ev":"ad","kind":"rewarded","what":"earned"})";
    runCases({
        {line, "ad", {{"kind", "rewarded"}, {"what", "earned"}}, true},
        {line, "ad", {{"kind", "rewarded"}, {"what", "closed"}}, false},
        {line, "ad", {{"kind", "banner"}, {"what", "earned"}}, false},
        {line, "ad", {{"kind", "rewarded"}, {"kind", "rewarded"}}, true},
        {line, "ad", {{"kind", "rewarded"}, {"kind", "banner"}}, false},
    });
}

// A dot may be a step into an object or part of a key. For "values.level.1" the rest after
// "values" is found as the single key "level.1", while "values.Deep.x" goes down two levels.
// Stepping into a number or a string, as in "values.Coins.x" and "ev.x", finds nothing, and so
// does the empty key after "values.". Nested keys are not searched for from the top, so "Coins"
// alone fails.
TEST(TraceMatch, DotsReachIntoObjects) {
    const char* prefs =
        R"({"ev":"prefs","values":{"Coins":200,"Volume":0.45,"Name":"Big Sheep","level.1":3,"Deep":{"x":true}}})";
    runCases({
        {prefs, "prefs", {{"values.Coins", "200"}}, true},
        {prefs, "prefs", {{"values.Coins", "201"}}, false},
        {prefs, "prefs", {{"values.Volume", "0.45"}}, true},
        {prefs, "prefs", {{"values.Name", "Big Sheep"}}, true},
        {prefs, "prefs", {{"values.Missing", "0"}}, false},
        {prefs, "prefs", {{"values.Missing", "null"}}, false},
        {prefs, "prefs", {{"values.level.1", "3"}}, true},
        {prefs, "prefs", {{"values.Deep.x", "true"}}, true},
        {prefs, "prefs", {{"values.Coins.x", "1"}}, false},
        {prefs, "prefs", {{"values.", "1"}}, false},
        {prefs, "prefs", {{"Coins", "200"}}, false},
        {prefs, "prefs", {{"ev.x", "prefs"}}, false},
        // An object or array field never equals a plain value.
        {prefs, "prefs", {{"values", "200"}}, false},
        {prefs, "prefs", {{"values", "null"}}, false},
        {prefs, "prefs", {{"values.Deep", "true"}}, false},
        {R"({"ev":"x","list":[1]})", "x", {{"list", "1"}}, false},
        {R"({"ev":"x","list":[]})", "x", {{"list", ""}}, false},
        // A top-level key holding a dot is found as it stands.
        {R"({"ev":"x","a.b":1,"a":{"b":2}})", "x", {{"a.b", "1"}}, true},
        {R"({"ev":"x","a":{"b":2}})", "x", {{"a.b", "2"}}, true},
    });
}

} // namespace
} // namespace woolly
