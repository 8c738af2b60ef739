#pragma once

#include "platform/core/FieldValue.h"
#include "platform/core/SceneSource.h"
#include "platform/data/DataOrigin.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace woolly {

class Engine;
class GameObject;

// The game's data folder: scenes (assets/scenes/NAME.json), resources and prefabs
// (assets/prefabs/PATH.json, named by PATH such as "Level1/AxeParti") and the build order
// (assets/build.json). Parsed files are kept, so a scene or prefab is read from disk once.
class SceneLibrary : public SceneSource {
  public:
    // The most prefabs build.json may keep across scenes.
    static constexpr std::size_t kPersistentMost = 16;

    explicit SceneLibrary(std::filesystem::path assetRoot);
    ~SceneLibrary() override;

    // A folder laid out like the asset folder whose scenes, prefabs and anims add to the
    // game's (the test build's tests/assets). A name may come from one folder only. Call it
    // before open().
    void addOverlay(std::filesystem::path folder) { overlays_.push_back(std::move(folder)); }
    // Reads build.json and lists the scene and prefab files of the asset folder and its
    // overlays. Returns false with one line.
    bool open(std::string* error);
    const std::filesystem::path& root() const override { return root_; }
    // The asset folder, then its overlays.
    std::vector<std::filesystem::path> folders() const override;

    bool hasScene(const std::string& name) const override;
    bool hasPrefab(std::string_view name) const;
    // Build index of a scene: its place in the build order, -1 outside it.
    int buildIndexOf(const std::string& name) const override;
    std::optional<std::string> sceneAt(int index) const override;
    std::vector<std::string> sceneNames() const;
    std::vector<std::string> prefabNames() const;
    std::vector<std::string> missingBuildScenes() const;
    // Prefabs made at start-up and kept across scene loads, in order.
    const std::vector<std::string>& persistentPrefabs() const override { return persistent_; }

    // A scene's root objects, built but not yet in the engine (their steps have not run).
    // nullopt with one error line when the file cannot be read at all; smaller problems are
    // reported through the engine and the rest of the scene is built.
    std::optional<std::vector<std::shared_ptr<GameObject>>>
    buildScene(Engine& engine, const std::string& name, std::string* error) override;
    std::shared_ptr<GameObject> buildPrefab(Engine& engine, std::string_view name,
                                            std::string* error) override;
    // For checks of what a scene holds: the scene built as above, with the origin of every
    // object and component; the problems of building it go to `problems`, not to the engine.
    std::optional<std::vector<std::shared_ptr<GameObject>>>
    buildSceneForCheck(Engine& engine, const std::string& name, DataOrigins& origins,
                       std::vector<std::string>& problems);

    // Loads every scene and prefab and returns each problem as one line "FILE: LOCATION: what".
    std::vector<std::string> checkAll(Engine& engine);
    // Checks one file given by path (a scene when it has "objects", else a prefab).
    std::vector<std::string> checkFile(Engine& engine, const std::filesystem::path& file);

    // Whether a clip or sprite name exists; set by the media layer. Unset: every name does.
    void setAssetExists(std::function<bool(FieldKind, const std::string&)> fn) {
        assetExists_ = std::move(fn);
    }
    // Judges the names of assets that string fields declare (`ClassBinder::assetField`): whether
    // `name` names an asset of `kind` ("controller", "rig"). Unset: every name does.
    void setNamedAssetExists(std::function<bool(const std::string& kind, const std::string& name)> fn) {
        namedAssetExists_ = std::move(fn);
    }
    bool namedAssetExists(const std::string& kind, const std::string& name) const {
        return !namedAssetExists_ || namedAssetExists_(kind, name);
    }
    bool assetExists(FieldKind kind, const std::string& name) const {
        return !assetExists_ || assetExists_(kind, name);
    }
    // The check set so far, so that a layer can add its kind and hand the others on.
    const std::function<bool(FieldKind, const std::string&)>& assetExistsCheck() const {
        return assetExists_;
    }

    // The parsed file, or nullptr with `error` set (file and line:column of a syntax error).
    const nlohmann::json* document(const std::filesystem::path& file, std::string* error);
    std::filesystem::path scenePath(const std::string& name) const;
    std::filesystem::path prefabPath(std::string_view name) const;
    // The file as messages name it: relative to the folder that holds the assets. Worked out
    // once a file (it asks the file system), then remembered.
    std::string displayPath(const std::filesystem::path& file) const;

  private:
    bool listFolder(const std::filesystem::path& folder, std::string* error);

    std::filesystem::path root_;
    std::vector<std::filesystem::path> overlays_;
    std::vector<std::string> order_;
    std::vector<std::string> persistent_;
    std::map<std::string, std::filesystem::path> scenes_;
    std::map<std::string, std::filesystem::path, std::less<>> prefabs_;
    std::map<std::string, std::unique_ptr<nlohmann::json>> documents_;
    mutable std::mutex displayMutex_; // sprites are read on several threads
    mutable std::unordered_map<std::string, std::string> displayPaths_;
    std::function<bool(FieldKind, const std::string&)> assetExists_;
    std::function<bool(const std::string&, const std::string&)> namedAssetExists_;
};

} // namespace woolly
