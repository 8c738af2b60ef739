/*
 * Turns the build file into a list of levels and the ranges that further levels are drawn from.
 * of() loads it once per engine through fromFile and fromText, which gather problems as text
 * instead of stopping at the first. Order entries keep their build index, and the draws are kept
 * only if they end in one without a "shown" range. drawRange relies on that ending, while
 * unreachable compares the order with the scene files there are.
 */
#include "platform/data/LevelCatalogue.h"

#include "platform/core/Engine.h"
#include "platform/core/FileText.h"
#include "platform/core/SceneSource.h"
#include "platform/data/JsonText.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace woolly {

namespace {

using nlohmann::json;

std::string span(const LevelCatalogue::Range& r) {
    return std::to_string(r.first) + " to " + std::to_string(r.last);
}

// [first, last]: whole numbers with first <= last.
std::optional<LevelCatalogue::Range> rangeOf(const json& j) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer())
        return std::nullopt;
    // The bounds are compared as long long, before the casts, so a number past the int range is
    // refused rather than wrapped.
    constexpr long long kMost = std::numeric_limits<int>::max();
    const long long first = j[0].get<long long>(), last = j[1].get<long long>();
    if (first < 0 || last > kMost || first > last) return std::nullopt;
    return LevelCatalogue::Range{static_cast<int>(first), static_cast<int>(last)};
}

// A level's number from a scene name "Level" + n (n from 1, written without leading zeros).
std::optional<int> levelNumberOf(const std::string& scene) {
    constexpr std::string_view kPrefix = "Level";
    if (scene.size() <= kPrefix.size() || scene.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
    const std::string digits = scene.substr(kPrefix.size());
    // At most nine digits always fit an int, so std::stoi below cannot overflow. There is at least
    // one digit, as the name is longer than the prefix. "Level0" and "Level07" give nothing.
    if (digits.size() > 9 || digits[0] == '0') return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(digits);
}

} // namespace

const LevelCatalogue& LevelCatalogue::of(Engine& engine) {
    // The catalogue stays registered as an engine system, so the file is read, and its problems
    // reported, on the first call only. Without a scene source an empty catalogue with no levels
    // is registered.
    if (auto* existing = engine.system<LevelCatalogue>()) return *existing;
    auto catalogue = std::make_unique<LevelCatalogue>();
    if (SceneSource* scenes = engine.scenes()) {
        *catalogue = fromFile(scenes->root() / "build.json",
                              (scenes->root().filename() / "build.json").generic_string());
        for (const std::string& p : catalogue->problems())
            engine.reportDataError(p);
    }
    return *engine.addSystem(std::move(catalogue));
}

LevelCatalogue LevelCatalogue::fromFile(const std::filesystem::path& path, const std::string& fileName) {
    std::string text, why;
    if (!FileText::read(path, FileText::kDataMost, text, why)) {
        LevelCatalogue out;
        out.fileName_ = fileName;
        out.problems_.push_back(fileName + ": " + why);
        return out;
    }
    return fromText(text, fileName);
}

LevelCatalogue LevelCatalogue::fromText(std::string_view text, const std::string& fileName) {
    LevelCatalogue out;
    out.fileName_ = fileName;
    auto problem = [&out](const std::string& pointer, const std::string& what) {
        out.problems_.push_back(out.fileName_ + ": " + pointer + ": " + what);
    };
    std::string where;
    const std::optional<json> doc = JsonText::parse(text, &where);
    if (!doc) {
        out.problems_.push_back(fileName + ":" + where);
        return out;
    }
    // The shape of the order itself is the scene library's to report; here only its levels count.
    if (!doc->is_object()) return out;
    const auto order = doc->find("order");
    if (order == doc->end() || !order->is_array() || order->empty()) return out;
    // An entry that is no string still takes a slot; dropping it would shift every later level to
    // a wrong build index.
    for (const json& entry : *order)
        out.order_.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
    // Index 0 is the home scene, so 21 entries make 20 levels.
    out.count_ = static_cast<int>(out.order_.size()) - 1;

    const auto draws = doc->find("draws");
    if (draws == doc->end()) {
        // An order holding just the home scene has nothing to draw from, so missing draws are no
        // problem there.
        if (out.count_ > 0)
            problem("/draws", "missing: the levels drawn from once the last level is cleared");
        return out;
    }
    if (!draws->is_array() || draws->empty()) {
        problem("/draws", "expected a list of draws, the last one without \"shown\"");
        return out;
    }
    const std::string levels = std::to_string(out.count_);
    for (std::size_t i = 0; i < draws->size(); ++i) {
        const json& d = (*draws)[i];
        const std::string pointer = "/draws/" + std::to_string(i);
        const bool last = i + 1 == draws->size();
        if (!d.is_object()) {
            problem(pointer, "expected {\"shown\": [first, last], \"levels\": [first, last]}");
            continue;
        }
        // A fault clears this flag but the checks go on, so one draw can report several problems
        // before it is left out.
        bool usable = true;
        for (auto it = d.begin(); it != d.end(); ++it)
            if (it.key() != "shown" && it.key() != "levels" && it.key() != "comment") {
                problem(pointer + "/" + it.key(), "unknown key \"" + it.key() + "\" in a draw");
                usable = false;
            }
        Draw draw;
        const auto from = d.contains("levels") ? rangeOf(d["levels"]) : std::nullopt;
        if (!from) {
            problem(pointer + "/levels", "expected [first, last], whole numbers with first <= last");
            usable = false;
        } else if (from->first < 1 || from->last > out.count_) {
            problem(pointer + "/levels", "levels " + span(*from) + ", where the levels are 1 to " + levels);
            usable = false;
        } else {
            draw.levels = *from;
        }
        if (d.contains("shown")) {
            const auto shown = rangeOf(d["shown"]);
            if (last) {
                problem(pointer + "/shown", "the last draw has no \"shown\": it takes every other number");
                usable = false;
            } else if (!shown) {
                problem(pointer + "/shown", "expected [first, last], whole numbers with first <= last");
                // With 20 levels, a range starting at 20 is refused and one starting at 21 is
                // accepted, since numbers up to 20 are the levels themselves.
                usable = false;
            } else if (shown->first <= out.count_) {
                problem(pointer + "/shown", "numbers " + span(*shown) +
                                                ", where the numbers shown after the last level start at " +
                                                std::to_string(out.count_ + 1));
                usable = false;
            } else {
                draw.shown = shown;
            }
        } else if (!last) {
            problem(pointer, "only the last draw goes without \"shown\"");
            usable = false;
        }
        if (usable) out.draws_.push_back(draw);
    }
    // If the file's last draw was unusable, the last one kept has a "shown" range and some numbers
    // would match nothing. All draws are dropped then, and drawRange falls back to every level.
    if (!out.draws_.empty() && out.draws_.back().shown) out.draws_.clear(); // no draw for every other number
    return out;
}

// Draws are tried in file order and the first match wins. With "shown" ranges 21 to 24 and 26 to
// 29 before an open last draw, 22 takes the first draw, while 25 passes both and takes the last.
LevelCatalogue::Range LevelCatalogue::drawRange(int shown) const {
    for (const Draw& d : draws_)
        if (!d.shown || d.shown->holds(shown)) return d.levels;
    // With no levels this is {1, 0}, a range that counts as empty, so a caller must be ready for
    // that.
    return {1, count_};
}

// Checks both directions: first each listed level against its expected name and the scene files,
// then each level scene against the order.
std::vector<std::string>
LevelCatalogue::unreachable(const std::vector<std::string>& sceneNames,
                            const std::function<std::string(const std::string&)>& sceneFile) const {
    std::vector<std::string> out;
    for (int n = 1; n <= count_; ++n) {
        const std::string& name = order_[static_cast<std::size_t>(n)];
        const std::string pointer = fileName_ + ": /order/" + std::to_string(n) + ": ";
        // With "Level2" at index 1, sceneOf(1) is "Level1", so the entry is reported. The scene
        // file is looked for only when the name is right, so an entry gets at most one line.
        if (name != sceneOf(n)) {
            out.push_back(pointer + "\"" + name + "\" cannot be reached: build index " + std::to_string(n) +
                          " is level " + std::to_string(n) +
                          ", which the level grid and the draws load as \"" + sceneOf(n) + "\"");
        } else if (std::find(sceneNames.begin(), sceneNames.end(), name) == sceneNames.end()) {
            out.push_back(pointer + "\"" + name +
                          "\" has no scene file: its button on the level grid would load nothing");
        }
    }
    for (const std::string& scene : sceneNames) {
        const std::optional<int> n = levelNumberOf(scene);
        // Scenes not named as a level are passed over, and so is one found anywhere in the order:
        // at a wrong index after the home entry, it already has its line from the loop above.
        if (!n || std::find(order_.begin(), order_.end(), scene) != order_.end()) continue;
        out.push_back(sceneFile(scene) + ": level " + std::to_string(*n) +
                      " cannot be reached: the build order (" + fileName_ + " /order) lists levels 1 to " +
                      std::to_string(count_) + ", and the level grid and Next reach those only");
    }
    return out;
}

} // namespace woolly
