/*
 * Finds scene and prefab files by name, parses them and has SceneBuilder turn them into game
 * objects. open() must come first: it fills the name maps from the asset folder and its overlays,
 * then reads the build order, and the lookups answer from what it stored. Building runs from a
 * name to a path, then to a parsed document and a builder that makes the objects and resolves
 * their references. The build and check methods share that path and differ mainly in where
 * problems go: to the engine, to an error string or into a list. Parsed documents stay in one
 * cache that building and checking both use.
 */
#include "platform/data/SceneLibrary.h"

#include "platform/core/AssetName.h"
#include "platform/core/Engine.h"
#include "platform/core/FileText.h"
#include "platform/core/GameObject.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneBuilder.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace woolly {

namespace fs = std::filesystem;
using nlohmann::json;

SceneLibrary::SceneLibrary(fs::path assetRoot) : root_(std::move(assetRoot)) {}
// Defined here because destroying documents_ needs the complete json type, which the header only
// forward-declares.
SceneLibrary::~SceneLibrary() = default;

// Looks in the cache under the lock, works the path out without it, then locks again to store the
// result. Two threads may both work out the same file; emplace keeps the entry stored first and
// both get that one back.
std::string SceneLibrary::displayPath(const fs::path& file) const {
    std::string key = file.native();
    {
        std::lock_guard lock(displayMutex_);
        if (auto it = displayPaths_.find(key); it != displayPaths_.end()) return it->second;
    }
    std::error_code ec;
    // Relative to the parent of the asset folder, so the folder's own name stays in the message:
    // with root "game/assets", the file "game/assets/scenes/Home.json" shows as
    // "assets/scenes/Home.json". The emptiness test below must come before *rel.begin(), as an
    // empty path has no first part to read.
    auto rel = fs::relative(file, root_.parent_path(), ec);
    // A file outside the folder that holds the assets (an overlay elsewhere) is shown whole.
    std::string shown =
        ec || rel.empty() || *rel.begin() == ".." ? file.generic_string() : rel.generic_string();
    std::lock_guard lock(displayMutex_);
    return displayPaths_.emplace(std::move(key), std::move(shown)).first->second;
}

// An unlisted name gets the path its file would have in the asset folder, so that an error can
// still say which file was looked for. A path returned here is therefore no proof that the scene
// exists; hasScene() tells that. prefabPath() works the same way.
fs::path SceneLibrary::scenePath(const std::string& name) const {
    auto it = scenes_.find(name);
    return it != scenes_.end() ? it->second : root_ / "scenes" / (name + ".json");
}

fs::path SceneLibrary::prefabPath(std::string_view name) const {
    auto it = prefabs_.find(name);
    return it != prefabs_.end() ? it->second : root_ / "prefabs" / (std::string(name) + ".json");
}

std::vector<fs::path> SceneLibrary::folders() const {
    std::vector<fs::path> out{root_};
    out.insert(out.end(), overlays_.begin(), overlays_.end());
    return out;
}

// Adds the scene and prefab files of one folder; a name that an earlier folder already has
// fails, so an overlay can only add.
bool SceneLibrary::listFolder(const fs::path& folder, std::string* error) {
    // A generic lambda because the two maps have different comparators and so different types.
    // emplace leaves an existing entry alone and returns it, which lets the message name both the
    // new file and the one that already holds the name.
    auto add = [&](auto& names, std::string name, const fs::path& file) {
        auto [it, added] = names.emplace(std::move(name), file);
        if (!added && error)
            *error = displayPath(file) + ": \"" + it->first + "\" is already " + displayPath(it->second);
        return added;
    };
    std::error_code ec;
    // A missing "scenes" folder sets ec and yields an empty loop, so a folder may hold prefabs
    // alone. Only files directly in it count, each named by its stem: "Home.json" becomes "Home".
    for (auto& e : fs::directory_iterator(folder / "scenes", ec))
        if (e.path().extension() == ".json" && !add(scenes_, e.path().stem().string(), e.path()))
            return false;
    const fs::path prefabRoot = folder / "prefabs";
    // Prefabs may lie in subfolders, hence the recursive walk; a missing "prefabs" folder simply
    // adds none.
    for (auto it = fs::recursive_directory_iterator(prefabRoot, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        auto rel = fs::relative(it->path(), prefabRoot).generic_string();
        // Drops the five characters of ".json", which the extension test above guarantees are
        // there: "Level1/AxeParti.json" has 20, and the first 15 give "Level1/AxeParti".
        // generic_string() keeps the separator a forward slash, the form in which prefabs are
        // looked up.
        if (!add(prefabs_, rel.substr(0, rel.size() - 5), it->path())) return false;
    }
    return true;
}

// Clears the name maps first, so a second call lists the folders anew instead of clashing with its
// own earlier entries. The first problem ends the call, leaving the library partly filled; a
// caller must not go on after false.
bool SceneLibrary::open(std::string* error) {
    scenes_.clear();
    prefabs_.clear();
    std::error_code missing;
    if (!fs::is_directory(root_, missing)) {
        if (error) *error = root_.string() + ": no such asset folder";
        return false;
    }
    // The asset folder goes in before the overlays, so a clash is reported against the overlay's
    // file.
    if (!listFolder(root_, error)) return false;
    for (const fs::path& overlay : overlays_) {
        // Sprites, clips, rigs and effects come from the asset folder alone.
        std::error_code ec;
        for (auto& e : fs::directory_iterator(overlay, ec)) {
            const std::string kind = e.path().filename().string();
            if (kind != "scenes" && kind != "prefabs" && kind != "anims") {
                if (error)
                    *error =
                        displayPath(e.path()) + ": an asset overlay holds only scenes, prefabs and anims";
                return false;
            }
        }
        // An overlay that is missing or cannot be opened skips the loop above and is caught here.
        // Unlike a missing "scenes" subfolder, this is an error, because the overlay was asked for
        // by name.
        if (ec) {
            if (error) *error = displayPath(overlay) + ": cannot be read";
            return false;
        }
        if (!listFolder(overlay, error)) return false;
    }
    order_.clear();
    persistent_.clear();
    const fs::path buildFile = root_ / "build.json";
    std::string err;
    // The document belongs to the cache, so the pointer stays good for the rest of the call. err
    // already names the file, and the line and column for a syntax error.
    const json* build = document(buildFile, &err);
    if (!build) {
        if (error) *error = err;
        return false;
    }
    const std::string file = displayPath(buildFile);
    if (!build->is_object()) {
        if (error) *error = file + ": /: expected {\"order\": [...], \"persistent\": [...]}";
        return false;
    }
    // An unknown key fails the load, so a misspelt "persistant" is reported rather than read as an
    // absent list.
    for (auto it = build->begin(); it != build->end(); ++it) {
        // "draws" belongs to the level catalogue (LevelCatalogue), which reads and checks it.
        if (it.key() != "order" && it.key() != "persistent" && it.key() != "draws" && it.key() != "comment") {
            if (error)
                *error = file + ": /" + it.key() + ": unknown key \"" + it.key() + "\" in the build order";
            return false;
        }
    }
    // Reads one optional list of names into out; a missing key leaves it empty and is no error.
    // The contains() test has to come first, since operator[] on a const json must not be given an
    // absent key. Positions in messages count from 0, so the third scene is "/order/2".
    auto readList = [&](const char* key, std::vector<std::string>& out) {
        if (!build->contains(key)) return true;
        const json& list = (*build)[key];
        if (!list.is_array()) {
            if (error) *error = file + ": /" + key + ": expected a list of names";
            return false;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string()) {
                if (error) *error = file + ": /" + key + "/" + std::to_string(i) + ": expected a name";
                return false;
            }
            const std::string name = list[i].get<std::string>();
            if (const std::string bad = AssetName::problem(name); !bad.empty()) {
                if (error) *error = file + ": /" + key + "/" + std::to_string(i) + ": " + bad;
                return false;
            }
            // Duplicates are refused within one list only. buildIndexOf() relies on this: each
            // scene has a single place in the order.
            if (std::find(out.begin(), out.end(), name) != out.end()) {
                if (error) *error = file + ": /" + key + "/" + std::to_string(i) + ": \"" + name + "\" again";
                return false;
            }
            out.push_back(name);
        }
        return true;
    };
    // The second list is read only if the first was sound, so its message cannot replace the first
    // one. Whether the names have files is not judged here: missingBuildScenes() answers that for
    // the order and checkAll() for the persistent prefabs.
    if (!readList("order", order_) || !readList("persistent", persistent_)) return false;
    // The objects kept across scenes are a handful of managers, each made at start-up.
    if (persistent_.size() > kPersistentMost) {
        if (error)
            *error = file + ": /persistent: more than " + std::to_string(kPersistentMost) +
                     " prefabs kept across scenes";
        return false;
    }
    return true;
}

// The cache key is the path normalised as text, so "assets/scenes/../build.json" and
// "assets/build.json" share an entry, while a relative and an absolute path to one file do not.
// Entries are never dropped, not even by open(), so returned pointers last as long as the library
// and a later edit on disk goes unseen. Failures are not stored, and the next call tries again. No
// lock is taken here, so calls must not overlap on several threads.
const json* SceneLibrary::document(const fs::path& file, std::string* error) {
    const std::string key = file.lexically_normal().string();
    auto it = documents_.find(key);
    if (it != documents_.end()) return it->second.get();
    std::string text, why;
    if (!FileText::read(file, FileText::kDataMost, text, why)) {
        if (error) *error = displayPath(file) + ": " + why;
        return nullptr;
    }
    std::string where;
    auto parsed = JsonText::parse(text, &where);
    if (!parsed) {
        if (error) *error = displayPath(file) + ":" + where;
        return nullptr;
    }
    auto doc = std::make_unique<json>(std::move(*parsed));
    // Taken before doc is moved from, which leaves it null. The json itself stays where it is on
    // the heap, so the pointer remains valid.
    const json* raw = doc.get();
    documents_[key] = std::move(doc);
    return raw;
}

bool SceneLibrary::hasScene(const std::string& name) const {
    return scenes_.count(name) > 0;
}
bool SceneLibrary::hasPrefab(std::string_view name) const {
    return prefabs_.find(name) != prefabs_.end();
}

int SceneLibrary::buildIndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (order_[i] == name) return static_cast<int>(i);
    return -1;
}

// Gives nullopt for an index outside the order and also for a listed scene that has no file.
// buildIndexOf() does not look for the file, so an index it returns may still find nothing here.
std::optional<std::string> SceneLibrary::sceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(order_.size())) return std::nullopt;
    if (!hasScene(order_[static_cast<std::size_t>(index)])) return std::nullopt;
    return order_[static_cast<std::size_t>(index)];
}

// Names come in sorted order because the map is sorted; prefabNames() does the same.
std::vector<std::string> SceneLibrary::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [name, path] : scenes_)
        out.push_back(name);
    return out;
}

std::vector<std::string> SceneLibrary::missingBuildScenes() const {
    std::vector<std::string> out;
    for (auto& name : order_)
        if (!hasScene(name)) out.push_back(name);
    return out;
}

std::vector<std::string> SceneLibrary::prefabNames() const {
    std::vector<std::string> out;
    for (auto& [name, path] : prefabs_)
        out.push_back(name);
    return out;
}

// The scene need not be in the build order. Only an unreadable or unparsable file gives nullopt;
// an engaged result may be an empty or incomplete list whose problems went to the engine.
std::optional<std::vector<std::shared_ptr<GameObject>>>
SceneLibrary::buildScene(Engine& engine, const std::string& name, std::string* error) {
    const fs::path path = scenePath(name);
    const json* doc = document(path, error);
    if (!doc) return std::nullopt;
    std::vector<std::string> problems;
    std::vector<std::shared_ptr<GameObject>> roots;
    SceneBuilder builder(engine, *this, problems);
    builder.buildScene(*doc, displayPath(path), roots);
    // Runs after the whole scene is built and before problems is read, so anything it adds is
    // passed on too.
    builder.resolveReferences();
    for (auto& p : problems)
        engine.reportDataError(p);
    return roots;
}

// Appends to the caller's problems and leaves what is already there. A result with a value does
// not mean the scene is sound; the caller has to look at problems as well.
std::optional<std::vector<std::shared_ptr<GameObject>>>
SceneLibrary::buildSceneForCheck(Engine& engine, const std::string& name, DataOrigins& origins,
                                 std::vector<std::string>& problems) {
    std::string error;
    const fs::path path = scenePath(name);
    const json* doc = document(path, &error);
    if (!doc) {
        problems.push_back(error);
        return std::nullopt;
    }
    std::vector<std::shared_ptr<GameObject>> roots;
    SceneBuilder builder(engine, *this, problems);
    // Set before building, so that origins can be noted while the objects are made.
    builder.recordOrigins(&origins);
    builder.buildScene(*doc, displayPath(path), roots);
    builder.resolveReferences();
    return roots;
}

std::shared_ptr<GameObject> SceneLibrary::buildPrefab(Engine& engine, std::string_view name,
                                                      std::string* error) {
    if (!hasPrefab(name)) return nullptr; // the caller reports a lookup that found nothing
    std::vector<std::string> problems;
    SceneBuilder builder(engine, *this, problems);
    auto root = builder.buildPrefab(std::string(name), displayPath(prefabPath(name)), "");
    builder.resolveReferences();
    // The first problem goes into error and the loop starts at 1, so none is told twice: of three
    // problems, one is returned and two go to the engine.
    if (!root) {
        if (error)
            *error =
                problems.empty() ? displayPath(prefabPath(name)) + ": cannot be built" : problems.front();
        for (std::size_t i = 1; i < problems.size(); ++i)
            engine.reportDataError(problems[i]);
        return nullptr;
    }
    for (auto& p : problems)
        engine.reportDataError(p);
    return root;
}

// The content decides the kind, with "objects" tested before "object". The file is really built,
// not just parsed, so the problems include those the builder finds.
std::vector<std::string> SceneLibrary::checkFile(Engine& engine, const fs::path& file) {
    std::vector<std::string> problems;
    std::string error;
    const json* doc = document(file, &error);
    if (!doc) return {error};
    SceneBuilder builder(engine, *this, problems);
    std::vector<std::shared_ptr<GameObject>> roots;
    if (doc->is_object() && doc->contains("objects")) {
        builder.buildScene(*doc, displayPath(file), roots);
    } else if (doc->is_object() && doc->contains("object")) {
        std::string name;
        // The builder wants a prefab's name, so the path is turned back into one by trying each
        // folder. A relative path that starts with ".." lies outside that folder, and the size
        // test keeps the subtraction of 5 from wrapping below zero.
        for (const fs::path& folder : folders()) {
            const auto rel = fs::relative(file, folder / "prefabs").generic_string();
            if (rel.size() > 5 && rel.rfind("..", 0) != 0 && hasPrefab(rel.substr(0, rel.size() - 5)))
                name = rel.substr(0, rel.size() - 5);
        }
        if (!name.empty()) {
            // Keeping the root in roots holds it alive past this branch, until resolveReferences()
            // has run.
            if (auto root = builder.buildPrefab(name, displayPath(file), "")) roots.push_back(root);
        } else {
            problems.push_back(displayPath(file) + ": /: not a prefab of this game's asset folder");
        }
    } else {
        problems.push_back(displayPath(file) +
                           ": /: neither a scene {\"objects\": [...]} nor a prefab {\"object\": {...}}");
    }
    builder.resolveReferences();
    return problems;
}

// Goes through the persistent names, then the scenes and the prefabs in name order, and carries on
// after a bad file so that one run shows every file's problems. Scenes of the build order that
// have no file are not among them; missingBuildScenes() lists those.
std::vector<std::string> SceneLibrary::checkAll(Engine& engine) {
    std::vector<std::string> problems;
    for (auto& name : persistent_)
        if (!hasPrefab(name))
            problems.push_back(displayPath(root_ / "build.json") + ": /persistent: no prefab \"" + name +
                               "\"");
    for (auto& [name, path] : scenes_)
        for (auto& p : checkFile(engine, path))
            problems.push_back(p);
    for (auto& [name, path] : prefabs_)
        for (auto& p : checkFile(engine, path))
            problems.push_back(p);
    return problems;
}

} // namespace woolly
