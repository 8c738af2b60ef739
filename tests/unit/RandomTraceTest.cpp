// The seeded generator and the trace's number forms.
#include "platform/core/Random.h"
#include "platform/core/Trace.h"

#include <gtest/gtest.h>
#include <set>

using namespace woolly;

TEST(Random, IntegersStayInTheHalfOpenRangeAndReachBothEnds) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(15, 21);
        ASSERT_GE(v, 15);
        ASSERT_LT(v, 21);
        seen.insert(v);
    }
    // The asserts above leave only 15 to 20, so six distinct values mean that both 15 and 20 were
    // drawn.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(r.range(3, 3), 3); // empty range
}

TEST(Random, FloatsStayInTheClosedRange) {
    Random r(3);
    for (int i = 0; i < 2000; ++i) {
        const float v = r.range(-1.0f, 1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Random, SameSeedSameDrawsOtherSeedOtherDraws) {
    Random a(42), b(42), c(43);
    std::vector<std::uint32_t> va, vb, vc;
    for (int i = 0; i < 16; ++i)
        va.push_back(a.next()), vb.push_back(b.next()), vc.push_back(c.next());
    EXPECT_EQ(va, vb);
    // One differing draw among the 16 is enough here, while the line above needs all 16 to agree
    // in order.
    EXPECT_NE(va, vc);
}

TEST(Trace, NumbersAreWrittenInTheirShortestForm) {
    struct Case {
        TraceValue value;
        const char* text;
    };
    // The float cases catch widening: 0.45f turned into a double is about 0.44999999, yet the text
    // must be 0.45. Negative zero loses its sign, and quotes and newlines in strings come out
    // escaped.
    const Case cases[] = {
        {0.45f, "0.45"}, {2.75f, "2.75"},
        {1.0f, "1"},     {std::int64_t(200), "200"},
        {1.5, "1.5"},    {0.3f, "0.3"},
        {-0.0f, "0"},    {nullptr, "null"},
        {true, "true"},  {std::string("a\"b\n"), "\"a\\\"b\\n\""},
    };
    for (const auto& c : cases) {
        std::string out;
        Trace::appendValue(out, c.value);
        EXPECT_EQ(out, c.text);
    }
}

TEST(Trace, LinesStartWithTimeFrameAndEventTimeRoundedToMilliseconds) {
    Trace t;
    t.setEnabled(true);
    double now = 2.0 / 60.0;
    // The clock captures now by reference, so assigning it later changes the time of the next line
    // written.
    t.setClock([&] { return now; }, [] { return std::int64_t(3); });
    t.write("stop", {{"phase", std::string("1.1")}});
    // 2/60 is 0.0333..., cut to 0.033 by the rounding; the later 1.0 is written as 1, with no
    // padding zeros.
    EXPECT_EQ(t.lines().back(), R"({"t":0.033,"f":3,"ev":"stop","phase":"1.1"})");
    now = 1.0;
    t.write("end");
    EXPECT_EQ(t.lines().back(), R"({"t":1,"f":3,"ev":"end"})");
}
