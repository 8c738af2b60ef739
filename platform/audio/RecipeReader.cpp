/*
 * Looks up one key at a time in a JSON object and checks its kind and limits. A missing key gives
 * the caller's fallback without an error, while a bad value is reported through fail and mostly
 * gives the fallback too, so callers can read on and check ok() later. The error string belongs to
 * the caller and is shared by readers of nested objects, so a problem found by one makes ok()
 * false for the others.
 */
#include "platform/audio/RecipeReader.h"

#include <cmath>

namespace woolly {

namespace {

// Trims "0.500000" to "0.5" and "20.000000" to "20"; the point stops the loop before the zero of
// 20 is reached.
std::string show(float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

} // namespace

void RecipeReader::fail(const std::string& key, const std::string& what) {
    // Later problems are dropped, so the message names the first place, such as
    // "layers[2].filter.cutoff".
    if (error_->empty()) *error_ = place(key) + ": " + what;
}

float RecipeReader::number(const char* key, float fallback, float lo, float hi) {
    // The check must come first: looking up a missing key in a const JSON object is undefined.
    if (!has(key)) return fallback;
    const auto& v = node_[key];
    if (!v.is_number()) {
        fail(key, "expected a number");
        return fallback;
    }
    const float f = v.get<float>();
    // Both limits are allowed values. The fallback is not held to them, so it may lie outside as a
    // mark for "not given".
    if (!std::isfinite(f) || f < lo || f > hi) {
        fail(key, show(f) + " is outside " + show(lo) + " to " + show(hi));
        return fallback;
    }
    return f;
}

int RecipeReader::integer(const char* key, int fallback, int lo, int hi) {
    if (!has(key)) return fallback;
    const auto& v = node_[key];
    // A number written as 3.0 counts as a fraction and is refused.
    if (!v.is_number_integer()) {
        fail(key, "expected a whole number");
        return fallback;
    }
    // Read wide first, so 3000000000 is reported as outside the range instead of wrapping around.
    const auto i = v.get<long long>();
    if (i < lo || i > hi) {
        fail(key, std::to_string(i) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
        return fallback;
    }
    return static_cast<int>(i);
}

bool RecipeReader::flag(const char* key, bool fallback) {
    if (!has(key)) return fallback;
    const auto& v = node_[key];
    if (!v.is_boolean()) {
        fail(key, "expected true or false");
        return fallback;
    }
    return v.get<bool>();
}

std::string RecipeReader::text(const char* key, const std::string& fallback) {
    if (!has(key)) return fallback;
    const auto& v = node_[key];
    if (!v.is_string()) {
        fail(key, "expected a string");
        return fallback;
    }
    return v.get<std::string>();
}

int RecipeReader::choice(const char* key, const std::vector<std::string>& choices, int fallback) {
    if (!has(key)) return fallback;
    const std::string s = text(key, "");
    // An error noted earlier, even for another key, also ends here with the fallback.
    if (!ok()) return fallback;
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == s) return static_cast<int>(i);
    std::string list;
    for (const auto& c : choices)
        list += (list.empty() ? "" : ", ") + c;
    fail(key, "\"" + s + "\" is not one of " + list);
    return fallback;
}

void RecipeReader::range(const char* key, float& lo, float& hi, float fallbackLo, float fallbackHi, float min,
                         float max) {
    // Set before the checks, so an end that fails its check keeps its fallback.
    lo = fallbackLo;
    hi = fallbackHi;
    if (!has(key)) return;
    const auto& v = node_[key];
    auto check = [&](const nlohmann::json& n, float& out) {
        if (!n.is_number()) return fail(key, "expected a number or a pair [low, high]");
        const float f = n.get<float>();
        if (!std::isfinite(f) || f < min || f > max)
            return fail(key, show(f) + " is outside " + show(min) + " to " + show(max));
        out = f;
    };
    if (v.is_array()) {
        if (v.size() != 2) return fail(key, "expected a pair [low, high]");
        check(v[0], lo);
        check(v[1], hi);
        // Compared only when no problem is noted, since a refused end still holds its fallback.
        if (ok() && hi < lo) fail(key, "the high end is below the low end");
    } else {
        check(v, lo);
        hi = lo;
    }
}

const nlohmann::json* RecipeReader::object(const char* key) {
    if (!has(key)) return nullptr;
    const auto& v = node_[key];
    if (!v.is_object()) {
        fail(key, "expected an object");
        return nullptr;
    }
    // Points into the document itself, so it is good only while that lives.
    return &v;
}

const nlohmann::json* RecipeReader::array(const char* key) {
    // A missing list is no error here; a caller that needs one must report it.
    if (!has(key)) return nullptr;
    const auto& v = node_[key];
    if (!v.is_array()) {
        fail(key, "expected a list");
        return nullptr;
    }
    return &v;
}

} // namespace woolly
