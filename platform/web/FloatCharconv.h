#pragma once

// The browser build's C++ library reads and writes integers with <charconv> but not floating
// point numbers. These fill the gap with the same results: the shortest text that reads back
// as the same value (fixed or scientific, whichever is shorter, fixed on a tie), and a reader
// that takes what from_chars takes (no leading space or '+'). The web build includes this
// header before every file.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace woolly::webcharconv {

template <typename T> std::to_chars_result shortest(char* first, char* last, T value) {
    constexpr int maxDigits = sizeof(T) == 4 ? 9 : 17;
    char buf[400];
    std::string out;
    const char* sign = "";
    if (value != value) {
        out = "nan";
    } else if (value == T(1) / T(0) || value == -T(1) / T(0)) {
        out = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        out = std::signbit(value) ? "-0" : "0";
    } else {
        int digits = 1;
        for (; digits < maxDigits; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
            const T back = sizeof(T) == 4 ? static_cast<T>(std::strtof(buf, nullptr))
                                          : static_cast<T>(std::strtod(buf, nullptr));
            if (back == value) break;
        }
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
        // buf: [-]d[.ddd]e(+|-)XX
        const bool negative = buf[0] == '-';
        std::string text(buf + (negative ? 1 : 0));
        const std::size_t e = text.find('e');
        std::string mantissa;
        for (std::size_t i = 0; i < e; ++i)
            if (text[i] != '.') mantissa += text[i];
        while (mantissa.size() > 1 && mantissa.back() == '0')
            mantissa.pop_back();
        const int exponent = std::atoi(text.c_str() + e + 1);
        const int n = static_cast<int>(mantissa.size());
        std::string fixed;
        if (exponent >= n - 1) {
            // A whole number is written with its exact digits, as many as the exponent asks.
            std::snprintf(buf, sizeof buf, "%.0f", std::fabs(static_cast<double>(value)));
            fixed = buf;
        } else if (exponent >= 0) {
            fixed.assign(mantissa, 0, static_cast<std::size_t>(exponent + 1));
            fixed += '.';
            fixed.append(mantissa, static_cast<std::size_t>(exponent + 1));
        } else {
            fixed.assign("0.");
            fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
            fixed += mantissa;
        }
        std::string scientific(1, mantissa[0]);
        if (n > 1) {
            scientific += '.';
            scientific.append(mantissa, 1);
        }
        std::snprintf(buf, sizeof buf, "e%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        scientific += buf;
        sign = negative ? "-" : "";
        out.swap(scientific.size() < fixed.size() ? scientific : fixed);
    }
    const std::size_t signSize = std::strlen(sign);
    if (static_cast<std::size_t>(last - first) < signSize + out.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, sign, signSize);
    std::memcpy(first + signSize, out.data(), out.size());
    return {first + signSize + out.size(), std::errc()};
}

template <typename T> std::from_chars_result read(const char* first, const char* last, T& value) {
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
        return {first, std::errc::invalid_argument};
    std::string text(first, last);
    // Hexadecimal is not the general format: "0x1p3" reads as the 0 in front.
    const std::size_t digit = text[0] == '-' ? 1 : 0;
    if (text.size() > digit + 1 && text[digit] == '0' && (text[digit + 1] == 'x' || text[digit + 1] == 'X'))
        text.resize(digit + 1);
    char* end = nullptr;
    errno = 0;
    const T v = sizeof(T) == 4 ? static_cast<T>(std::strtof(text.c_str(), &end))
                               : static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

} // namespace woolly::webcharconv

#if defined(__EMSCRIPTEN__)
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    return woolly::webcharconv::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return woolly::webcharconv::shortest(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return woolly::webcharconv::read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return woolly::webcharconv::read(first, last, value);
}
} // namespace std
#endif
