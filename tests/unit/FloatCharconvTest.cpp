// The web build's float <charconv> stand-ins must write and read exactly what the desktop's
// library does: the trace of a run in the page is compared line by line with a native one.
#include "platform/web/FloatCharconv.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// With no format given, to_chars picks the fewest digits that read back to the same value, at most
// 24 characters for a double, so 64 bytes are ample. It writes no terminating zero, hence the
// string is cut at r.ptr.
template <typename T> std::string native(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <typename T> std::string web(T v) {
    char buf[64];
    auto r = woolly::webcharconv::shortest(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// The fixed values cover both notations, the sign of minus zero and the ends of the range; T(1) /
// T(3) is divided in T, so its digits fill the type's own precision.
template <typename T> std::vector<T> samples() {
    std::vector<T> values = {T(0.45),
                             T(2.75),
                             T(1),
                             T(-1),
                             T(100),
                             T(1e7),
                             T(1e20),
                             T(1.5e-7),
                             T(0.001),
                             T(1e-5),
                             T(123456789),
                             T(0.1),
                             T(1) / T(3),
                             T(-0.0),
                             std::numeric_limits<T>::max(),
                             std::numeric_limits<T>::min(),
                             std::numeric_limits<T>::denorm_min(),
                             std::numeric_limits<T>::infinity()};
    // The fixed seed gives the same series on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    for (int i = 0; i < 20000; ++i) {
        // Any bit pattern (every exponent), and game-like values with few digits.
        Bits bits = static_cast<Bits>(random());
        T v;
        std::memcpy(&v, &bits, sizeof v);
        // NaN is the one value unequal to itself, so this drops NaN patterns and lets infinities
        // through.
        if (v == v) values.push_back(v);
        // Steps of 0.001 from -100 up to 99.999: a remainder of 123456 gives 123.456 - 100, about
        // 23.456.
        values.push_back(static_cast<T>(static_cast<double>(random() % 200000) / 1000.0 - 100.0));
    }
    return values;
}

TEST(FloatCharconvTest, WritesTheShortestFormLikeTheDesktopLibrary) {
    for (float v : samples<float>())
        ASSERT_EQ(web(v), native(v)) << "float bits " << std::hexfloat << v;
    for (double v : samples<double>())
        ASSERT_EQ(web(v), native(v)) << "double " << std::hexfloat << v;
}

template <typename T> void expectSameRead(const char* t) {
    const char* end = t + std::strlen(t);
    // from_chars leaves its target alone on failure, so the values are compared further down only
    // after a successful read, and not for NaN, which would fail against itself.
    T a = -7, b = -7;
    auto ra = std::from_chars(t, end, a);
    auto rb = woolly::webcharconv::read(t, end, b);
    EXPECT_EQ(ra.ec, rb.ec) << '"' << t << '"';
    // Where reading stopped matters as much as the value: "12abc" stops at 2, "0.3f" at 3, and
    // "0x1p3" at 1, since the default format takes just the zero.
    EXPECT_EQ(ra.ptr - t, rb.ptr - t) << '"' << t << '"';
    if (ra.ec == std::errc() && a == a) {
        EXPECT_EQ(a, b) << t;
    }
}

TEST(FloatCharconvTest, ReadsLikeTheDesktopLibrary) {
    const char* texts[] = {
        "0.45",  "-2.75", "1e20", "1E-3",  "12abc",          "+1",  " 1", "", "abc", "-", ".5", "5.", "0x1p3",
        "-0x10", "inf",   "-nan", "1e999", "3.40282347e+38", "0.3f"};
    for (const char* t : texts) {
        expectSameRead<float>(t);
        expectSameRead<double>(t);
    }
}

} // namespace
