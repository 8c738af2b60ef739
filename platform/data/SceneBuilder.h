#pragma once

#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldValue.h"
#include "platform/data/DataOrigin.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace woolly {

class Engine;
class GameObject;
class SceneLibrary;

// Turns one scene or prefab document into a tree of detached objects with their components
// and fields set. Every problem becomes one line "FILE: /json/pointer: what" and the piece
// at fault is skipped; the rest is built.
class SceneBuilder {
  public:
    // Objects inside each other, counted across prefab instances.
    static constexpr int kMaxObjectDepth = 64;
    // Objects one build makes (a whole scene, or one prefab instance made at run time).
    static constexpr int kMaxObjects = 20000;

    SceneBuilder(Engine& engine, SceneLibrary& library, std::vector<std::string>& problems);

    // Keeps the origin of every object and component built from now on in `origins`.
    void recordOrigins(DataOrigins* origins) { origins_ = origins; }

    // Appends the scene's root objects to `roots`, which must outlive resolveReferences().
    void buildScene(const nlohmann::json& doc, const std::string& file,
                    std::vector<std::shared_ptr<GameObject>>& roots);
    // nullptr when the prefab does not exist or its file cannot be read.
    std::shared_ptr<GameObject> buildPrefab(const std::string& name, const std::string& fromFile,
                                            const std::string& fromPointer);
    // Resolves the object references collected while building. Call once, after the tree is
    // complete (so that paths can point anywhere in it).
    void resolveReferences();

  private:
    // Where a path in a document starts: a prefab's root, or a scene's root objects.
    struct Scope {
        GameObject* prefabRoot = nullptr;
        const std::vector<std::shared_ptr<GameObject>>* sceneRoots = nullptr;
    };
    struct Pending {
        Component* component;
        const FieldInfo* field;
        const nlohmann::json* value;
        std::string file;
        std::string pointer;
        Scope scope;
    };

    std::shared_ptr<GameObject> buildObject(const nlohmann::json& j, const std::string& file,
                                            const std::string& pointer, const Scope& scope);
    // One entry of an instance's "overrides": a path below the instance, or "Path/*" for every
    // child of Path (a group).
    void applyOverride(GameObject& obj, const std::string& path, const nlohmann::json& value,
                       const std::string& file, const std::string& pointer, const Scope& scope);
    void applyKeys(GameObject& obj, const nlohmann::json& j, const std::string& file,
                   const std::string& pointer, const Scope& scope, bool isOverride);
    void applyComponents(GameObject& obj, const nlohmann::json& list, const std::string& file,
                         const std::string& pointer, const Scope& scope);
    void applyFields(Component& comp, const nlohmann::json& fields, const std::string& file,
                     const std::string& pointer, const Scope& scope);
    bool convert(const FieldType& type, const nlohmann::json& j, FieldValue& out, const std::string& file,
                 const std::string& pointer, const Scope& scope, bool resolve);
    bool convertScalar(FieldKind kind, const std::string& componentType, const nlohmann::json& j,
                       FieldValue& out, const std::string& file, const std::string& pointer,
                       const Scope& scope, bool resolve);
    GameObject* resolvePath(const std::string& path, const Scope& scope) const;
    void checkSiblingNames(GameObject& obj, const std::string& file, const std::string& pointer);
    void problem(const std::string& file, const std::string& pointer, const std::string& what);

    Engine& engine_;
    SceneLibrary& library_;
    std::vector<std::string>& problems_;
    std::vector<Pending> pending_;
    std::vector<std::string> building_; // prefabs being built inside each other, outermost first
    std::set<std::string> reported_;
    std::string topFile_; // the scene or prefab file this build started from
    int objectDepth_ = 0; // objects being built inside each other
    int made_ = 0;
    bool tooMany_ = false;
    DataOrigins* origins_ = nullptr;
    void noteOrigin(const void* what, const std::string& file, const std::string& pointer);
};

} // namespace woolly
