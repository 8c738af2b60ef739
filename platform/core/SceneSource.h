#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

class Engine;
class GameObject;

// Where the engine gets its scenes and prefabs from: the build order and the built trees. The
// data layer's scene library is the one the game uses; the engine knows it only as this.
class SceneSource {
  public:
    virtual ~SceneSource() = default;

    // The asset folder, and the folders whose scenes, prefabs and anims add to it (the asset
    // folder first).
    virtual const std::filesystem::path& root() const = 0;
    virtual std::vector<std::filesystem::path> folders() const = 0;

    virtual bool hasScene(const std::string& name) const = 0;
    // Build index of a scene: its place in the build order, -1 outside it.
    virtual int buildIndexOf(const std::string& name) const = 0;
    virtual std::optional<std::string> sceneAt(int index) const = 0;
    // Prefabs made at start-up and kept across scene loads, in order.
    virtual const std::vector<std::string>& persistentPrefabs() const = 0;

    // A scene's root objects, built but not yet in the engine (their steps have not run).
    // nullopt with one error line when the file cannot be read at all; smaller problems are
    // reported through the engine and the rest of the scene is built.
    virtual std::optional<std::vector<std::shared_ptr<GameObject>>>
    buildScene(Engine& engine, const std::string& name, std::string* error) = 0;
    // A prefab's tree, or nullptr (with `error` set when the file is there but broken).
    virtual std::shared_ptr<GameObject> buildPrefab(Engine& engine, std::string_view name,
                                                    std::string* error) = 0;
};

} // namespace woolly
