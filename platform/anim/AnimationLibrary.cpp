/*
 * Resolves animation names to clips and controllers, reading JSON files on demand and caching the
 * outcome in entries_. Every lookup goes through load, which also calls itself for the clips a
 * controller names. Failures are cached like successes, so a name that was missing once stays
 * missing until addClip or addController replaces its entry. The folders therefore have to be
 * known before the first lookup.
 */
#include "platform/anim/AnimationLibrary.h"

#include "platform/core/AssetName.h"
#include "platform/core/FileText.h"
#include "platform/data/JsonText.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace woolly {

using json = nlohmann::json;

namespace {
constexpr int kMaxNesting = 8; // controllers naming clips naming ...: a loop of names ends here
}

const std::vector<std::filesystem::path>& AnimationLibrary::folders() {
    // An empty result is not kept as final: the source is asked again on the next call until it
    // gives at least one folder.
    if (folders_.empty() && folderSource_) folders_ = folderSource_();
    return folders_;
}

// The returned reference stays valid while nested loads add entries, because inserting into a
// std::map does not move its elements. An entry is stored only when its load ends, so a name that
// is still loading is not found in the cache.
AnimationLibrary::Entry& AnimationLibrary::load(const std::string& name, int depth) {
    if (auto it = entries_.find(name); it != entries_.end()) return it->second;
    Entry entry;
    const std::string shown = "anims/" + name + ".json";
    std::string text, why = "cannot be read";
    bool found = false;
    if (const std::string bad = AssetName::problem(name); !name.empty() && !bad.empty()) {
        entry.error = "no animation named \"" + name + "\" (" + bad + ")";
        return entries_[name] = std::move(entry);
    }
    for (const auto& folder : folders()) {
        std::error_code ec;
        if (!std::filesystem::exists(folder / (name + ".json"), ec)) continue;
        found = FileText::read(folder / (name + ".json"), FileText::kDataMost, text, why);
        // The first folder that has the file decides, even when reading it fails; later folders
        // are not tried as a substitute.
        break;
    }
    if (name.empty() || !found) {
        // If `why` still holds its initial text, the name is reported as unknown; any other text
        // is the reason the read failed and is shown with the file.
        entry.error = why == "cannot be read" ? "no animation named \"" + name + "\" (" + shown + ")"
                                              : shown + ": " + why;
        return entries_[name] = std::move(entry);
    }
    std::string where;
    const auto parsed = JsonText::parse(text, &where);
    if (!parsed) {
        entry.error = shown + ":" + where;
        return entries_[name] = std::move(entry);
    }
    const json& doc = *parsed;
    std::string error;
    if (doc.is_object() && doc.contains("states")) {
        auto clips = [this, depth](const std::string& clipName, std::string* err) {
            // A controller that names itself is loaded at depths 0 to 8, and the callback at depth
            // 8 refuses to go further. Without this limit the recursion would not end, as the
            // cache does not yet hold the name.
            if (depth >= kMaxNesting) {
                *err = "clips name each other in a loop";
                return std::shared_ptr<const AnimationClip>();
            }
            Entry& e = load(clipName, depth + 1);
            // An entry with neither a clip nor an error was loaded fine but is a controller, which
            // cannot serve as a clip.
            if (!e.clip)
                *err = e.error.empty() ? "\"" + clipName + "\" is a controller, not a clip" : e.error;
            return e.clip;
        };
        entry.controller = AnimatorController::fromJson(doc, name, clips, &error);
    } else {
        entry.clip = AnimationClip::fromJson(doc, name, &error);
        // A clip file fills both fields, so the same name works for clip() and controller().
        if (entry.clip) entry.controller = AnimatorController::playing(entry.clip);
    }
    if (!entry.controller) entry.error = shown + ": " + error;
    return entries_[name] = std::move(entry);
}

std::shared_ptr<const AnimationClip> AnimationLibrary::clip(const std::string& name, std::string* error) {
    Entry& e = load(name, 0);
    if (!e.clip && error) *error = e.error.empty() ? "\"" + name + "\" is a controller, not a clip" : e.error;
    return e.clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::controller(const std::string& name,
                                                                       std::string* error) {
    Entry& e = load(name, 0);
    if (!e.controller && error) *error = e.error;
    return e.controller;
}

std::vector<std::string> AnimationLibrary::names() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& root : folders()) {
        // A folder that cannot be opened sets `ec`, which skips it without a report.
        for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".json") continue;
            // With the root "assets/anims", the file "assets/anims/Level1/AxeSwing.json" becomes
            // "Level1/AxeSwing", the form load expects.
            out.push_back(std::filesystem::relative(it->path(), root).replace_extension().generic_string());
        }
        ec.clear();
    }
    std::sort(out.begin(), out.end());
    // unique removes only neighbouring duplicates, so the sort has to come first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> AnimationLibrary::checkAll() {
    std::vector<std::string> problems;
    // An overlay only adds: a name it shares with an earlier folder would never be read.
    const auto& all = folders();
    // Each folder is compared with every earlier one, so a file present in three folders gives
    // three lines: second against first, then third against first and second.
    for (std::size_t i = 1; i < all.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            std::error_code ec;
            for (std::filesystem::recursive_directory_iterator it(all[i], ec), end; !ec && it != end;
                 it.increment(ec))
                if (it->is_regular_file() &&
                    std::filesystem::exists(all[j] / std::filesystem::relative(it->path(), all[i])))
                    problems.push_back(
                        it->path().generic_string() + ": \"" +
                        std::filesystem::relative(it->path(), all[i]).replace_extension().generic_string() +
                        "\" is already in " + all[j].generic_string());
        }
    for (const std::string& name : names()) {
        Entry& e = load(name, 0);
        // Testing the controller covers both sorts of file, since a usable clip has one too. Names
        // loaded earlier are judged by their cached entry and not read again.
        if (!e.controller) problems.push_back(e.error);
    }
    return problems;
}

void AnimationLibrary::addClip(std::shared_ptr<const AnimationClip> clip) {
    Entry e;
    // The controller is made before `clip` is moved from. The clip must not be null, as its name
    // becomes the key, and an entry already under that name is replaced.
    e.controller = AnimatorController::playing(clip);
    e.clip = std::move(clip);
    entries_[e.clip->name] = std::move(e);
}

void AnimationLibrary::addController(std::shared_ptr<const AnimatorController> controller) {
    // The clip stays empty, so clip() on this name fails with the "is a controller" message.
    Entry e;
    e.controller = std::move(controller);
    entries_[e.controller->name] = std::move(e);
}

} // namespace woolly
