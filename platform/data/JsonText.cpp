#include "platform/data/JsonText.h"

#include <cmath>
#include <limits>

namespace woolly {

using nlohmann::json;

namespace {

// Offset of the first bracket that opens a value deeper than `limit`, or npos. Strings are
// skipped, so brackets inside them do not count; the parse reports what else is wrong.
std::size_t tooDeep(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// Builds the document as nlohmann's own reader does, but turns its errors into a position
// and a message instead of an exception.
class QuietBuilder {
  public:
    explicit QuietBuilder(json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        // The game keeps 32-bit floats: a number beyond them would come out infinite.
        if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            tooLarge_ = s;
            return false;
        }
        return dom_.number_float(v, s);
    }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(json::string_t& v) { return dom_.key(v); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        failed_ = true;
        // A number out of range is named where it starts; a syntax error where reading stopped.
        const bool number = dynamic_cast<const json::out_of_range*>(&e) != nullptr;
        position_ = number && position >= token.size() ? position - token.size() + 1 : position;
        message_ = e.what();
        return false;
    }

    bool failed() const { return failed_; }
    const std::string& tooLarge() const { return tooLarge_; }
    std::size_t position() const { return position_; }
    const std::string& message() const { return message_; }

  private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    bool failed_ = false;
    std::size_t position_ = 0;
    std::string message_;
    std::string tooLarge_;
};

// nlohmann's messages start with "[json.exception.parse_error.101] parse error at line 1,
// column 2: "; the position is given our way, so only the reason is kept.
std::string reason(const std::string& message) {
    std::string what = message;
    if (auto pos = what.find("syntax error"); pos != std::string::npos) return what.substr(pos);
    if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
    return what;
}

} // namespace

std::string JsonText::lineAndColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

std::optional<json> JsonText::parse(std::string_view text, std::string* where) {
    if (const std::size_t at = tooDeep(text, kMaxNesting); at != std::string_view::npos) {
        if (where)
            *where =
                lineAndColumn(text, at + 1) + ": nested more than " + std::to_string(kMaxNesting) + " deep";
        return std::nullopt;
    }
    json doc;
    QuietBuilder builder(doc);
    bool ok = false;
    try {
        ok = json::sax_parse(text, &builder);
    } catch (const json::exception& e) {
        // Not expected from a quiet builder; kept so that nothing can ever escape.
        if (where) *where = "1:1: " + reason(e.what());
        return std::nullopt;
    }
    if (!builder.tooLarge().empty()) {
        const std::size_t at = text.find(builder.tooLarge());
        if (where)
            *where = lineAndColumn(text, at == std::string_view::npos ? 0 : at + 1) + ": number " +
                     builder.tooLarge() + " is too large";
        return std::nullopt;
    }
    if (!ok || builder.failed()) {
        if (where)
            *where = lineAndColumn(text, builder.position()) + ": " +
                     (builder.failed() ? reason(builder.message()) : std::string("not valid JSON"));
        return std::nullopt;
    }
    return doc;
}

} // namespace woolly
