#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace woolly {

// Reads one JSON document of the game's data without ever throwing: a syntax error, a number
// too large for a double (`1e400`) or nesting deeper than any data file needs is reported as
// "LINE:COLUMN: what" and gives nothing. Every data reader goes through here, so no damaged
// file can stop the game or overflow the stack of the code that walks the document.
class JsonText {
  public:
    // Arrays and objects inside each other, counted from the document's outermost value.
    static constexpr int kMaxNesting = 128;

    static std::optional<nlohmann::json> parse(std::string_view text, std::string* where);

    // "LINE:COLUMN" of a byte offset in a text (both from 1).
    static std::string lineAndColumn(std::string_view text, std::size_t byte);
};

} // namespace woolly
