/*
 * Decides whether one parsed trace line is the event a script watches for. The ev field is
 * compared first, then each condition's field is looked up and its value compared with the
 * script's text; the first miss settles the answer.
 */
#include "platform/headless/TraceMatch.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace woolly {

namespace {

template <typename T> std::optional<T> readWhole(std::string_view s) {
    T value{};
    const char* end = s.data() + s.size();
    auto result = std::from_chars(s.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// The field named `key` in `object`, looking inside nested objects at each dot.
const nlohmann::json* findField(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    // The whole key is tried first, so a field whose own name contains a dot wins over a nested
    // one.
    if (auto it = object.find(std::string(key)); it != object.end()) return &*it;
    // For a.b.c this tries b.c inside a, then c inside a.b.
    for (std::size_t dot = key.find('.'); dot != std::string_view::npos; dot = key.find('.', dot + 1)) {
        auto head = object.find(std::string(key.substr(0, dot)));
        if (head == object.end() || !head->is_object()) continue;
        if (const nlohmann::json* field = findField(*head, key.substr(dot + 1))) return field;
    }
    return nullptr;
}

// Compares at float precision, so 0.1 matches a field holding 0.10000000149011612. Values beyond
// the float range are compared as doubles.
bool sameAsFloat(double field, double wanted) {
    if (std::fabs(field) <= FLT_MAX && std::fabs(wanted) <= FLT_MAX)
        return static_cast<float>(field) == static_cast<float>(wanted);
    return field == wanted;
}

// The field's type decides how the text is read, so the text 5 matches both the number 5 and the
// string "5".
bool fieldEquals(const nlohmann::json& field, const std::string& value) {
    using Type = nlohmann::json::value_t;
    switch (field.type()) {
    case Type::null:
        return value == "null";
    case Type::boolean:
        return (value == "true" && field.get<bool>()) || (value == "false" && !field.get<bool>());
    case Type::string:
        return field.get_ref<const std::string&>() == value;
    case Type::number_integer: {
        // Tried as an integer first, since a double cannot hold every 64-bit value; the fallback
        // lets 5.0 match 5.
        if (auto whole = readWhole<std::int64_t>(value)) return *whole == field.get<std::int64_t>();
        auto number = readWhole<double>(value);
        return number && *number == static_cast<double>(field.get<std::int64_t>());
    }
    case Type::number_unsigned: {
        if (auto whole = readWhole<std::uint64_t>(value)) return *whole == field.get<std::uint64_t>();
        auto number = readWhole<double>(value);
        return number && *number == static_cast<double>(field.get<std::uint64_t>());
    }
    case Type::number_float: {
        auto number = readWhole<double>(value);
        return number && sameAsFloat(field.get<double>(), *number);
    }
    default:
        // Arrays, objects and other types match no text.
        return false;
    }
}

} // namespace

bool traceLineMatches(const nlohmann::json& line, const std::string& event,
                      const std::vector<Condition>& conditions) {
    // Also turns away lines that failed to parse.
    if (!line.is_object()) return false;
    auto ev = line.find("ev");
    if (ev == line.end() || !ev->is_string() || ev->get_ref<const std::string&>() != event) return false;
    // With no conditions the event type alone decides.
    for (const Condition& condition : conditions) {
        const nlohmann::json* field = findField(line, condition.key);
        if (!field || !fieldEquals(*field, condition.value)) return false;
    }
    return true;
}

} // namespace woolly
