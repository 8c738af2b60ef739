#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace woolly {

// Reads the fields of a small data recipe (a sound clip or a particle emitter) with defaults,
// and notes the first problem as "where: what", so a broken file is reported in one line that
// names the place.
class RecipeReader {
  public:
    RecipeReader(const nlohmann::json& node, std::string where, std::string* error)
        : node_(node), where_(std::move(where)), error_(error) {}

    bool ok() const { return error_->empty(); }
    bool has(const char* key) const { return node_.is_object() && node_.contains(key); }
    const nlohmann::json& node() const { return node_; }
    std::string place(const std::string& key) const {
        return where_.empty() ? key : (key.empty() ? where_ : where_ + "." + key);
    }

    float number(const char* key, float fallback, float lo, float hi);
    int integer(const char* key, int fallback, int lo, int hi);
    bool flag(const char* key, bool fallback);
    std::string text(const char* key, const std::string& fallback);
    // One of `choices` (its index), or `fallback` when the key is missing.
    int choice(const char* key, const std::vector<std::string>& choices, int fallback);
    // A number, or a pair [lo, hi] for a range; a single number gives lo = hi.
    void range(const char* key, float& lo, float& hi, float fallbackLo, float fallbackHi, float min,
               float max);
    // A child object or array (nullptr when missing; an error when of the wrong kind).
    const nlohmann::json* object(const char* key);
    const nlohmann::json* array(const char* key);

    void fail(const std::string& key, const std::string& what);

  private:
    const nlohmann::json& node_;
    std::string where_;
    std::string* error_;
};

} // namespace woolly
