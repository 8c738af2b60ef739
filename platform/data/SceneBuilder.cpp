/*
 * Builds game objects from the parsed JSON of a scene or prefab in two passes. The first goes down
 * the tree: buildObject() and applyKeys() call each other for children, and buildPrefab() steps in
 * wherever an entry names a prefab. Plain fields are set on the way, while object references and
 * calls wait in pending_. The second pass, resolveReferences(), works through that queue, so it
 * has to run after building and while the JSON documents, the components and the roots vector
 * still exist. The limits on depth and object count live in the builder and hold across nested
 * prefabs.
 */
#include "platform/data/SceneBuilder.h"

#include "platform/core/AssetName.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/SceneLibrary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

namespace woolly {

using nlohmann::json;

namespace {

// Counts prefabs open inside each other, not prefabs used. With 16 names in building_ the next one
// is refused. A prefab inside itself is caught earlier, so this bounds long chains of different
// prefabs.
constexpr int kMaxPrefabDepth = 16;

// Plain numbers of the data: anything larger is a typing slip or damage, and would break the
// physics and drawing that take it (Box2D stops the program on a body with an infinite angle).
constexpr float kMaxCoordinate = 1e6f; // positions, field values
constexpr float kMaxScale = 1e4f;
constexpr float kMaxDegrees = 1e6f;

// A float of the document, or nothing when it is not finite or beyond `limit`.
std::optional<float> saneNumber(const json& j, float limit) {
    // The range is tested as a double, before narrowing, so the cast to float cannot overflow.
    // Integers pass too: is_number() covers both kinds.
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(limit)) return std::nullopt;
    return static_cast<float>(d);
}

// Words for the "got ..." half of a message. They match the wording of the "expected ..." half,
// which is why the article is part of the text.
std::string typeOf(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number_integer() || j.is_number_unsigned()) return "an integer";
    if (j.is_number_float()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "a list";
    return "an object";
}

// Writes only as many parts as the list has, so the caller fills `out` with defaults first: [4, 5]
// leaves out[2] as it was. maxCount must not exceed 3, the size of `out`. On a bad part the
// earlier ones are already written, so a caller must not use `out` after false.
bool readVec(const json& j, int minCount, int maxCount, float out[3], float limit = kMaxCoordinate) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount)
        return false;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto v = saneNumber(j[i], limit);
        if (!v) return false;
        out[i] = *v;
    }
    return true;
}

// Shared by objects and overrides; applyKeys() takes "prefab" and "overrides" away again for an
// override. "comment" is accepted here but nothing reads it, so notes can stand in the data
// without being reported as unknown keys.
const std::set<std::string>& objectKeys() {
    static const std::set<std::string> keys = {"name",     "tag",       "active",     "position",
                                               "rotation", "scale",     "components", "children",
                                               "prefab",   "overrides", "comment"};
    return keys;
}

// An override path "Path/*" (or "*") changes every child of Path: a group of objects.
bool isGroupPath(const std::string& path) {
    return path == "*" || path.ends_with("/*");
}

} // namespace

// The engine, the library and the list of problems are held by reference, so all three must
// outlive the builder.
SceneBuilder::SceneBuilder(Engine& engine, SceneLibrary& library, std::vector<std::string>& problems)
    : engine_(engine), library_(library), problems_(problems) {}

void SceneBuilder::problem(const std::string& file, const std::string& pointer, const std::string& what) {
    // A prefab used many times repeats its problems at the same place: each is said once.
    std::string line = file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what;
    // The whole line is the key, so the same fault at two places gives two lines. It is copied
    // into the set before being moved into the list.
    if (reported_.insert(line).second) problems_.push_back(std::move(line));
}

void SceneBuilder::noteOrigin(const void* what, const std::string& file, const std::string& pointer) {
    // Does nothing until recordOrigins() has been given a map. A later note for the same object or
    // component replaces the earlier one, so an overridden object points to the override that last
    // touched it.
    if (origins_) (*origins_)[what] = {file, pointer.empty() ? "/" : pointer};
}

void SceneBuilder::buildScene(const json& doc, const std::string& file,
                              std::vector<std::shared_ptr<GameObject>>& roots) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        problem(file, "", "a scene file holds {\"objects\": [...]}");
        return;
    }
    // Only the first file stays here, even when prefabs open further files. The message about too
    // many objects is filed under it.
    if (topFile_.empty()) topFile_ = file;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment")
            problem(file, "/" + it.key(), "unknown key \"" + it.key() + "\" in a scene file");
    // Paths in the scene start at its root objects. The scope holds a pointer to the vector, not a
    // copy, so roots appended later are still found when references are resolved.
    Scope scope;
    scope.sceneRoots = &roots;
    const json& objects = doc["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // An object that fails returns null and is left out; the loop goes on with the next one.
        auto obj = buildObject(objects[i], file, "/objects/" + std::to_string(i), scope);
        if (obj) roots.push_back(std::move(obj));
    }
    // Names are compared after all roots are built, because a prefab instance without a "name" of
    // its own takes the one in the prefab file. Duplicates are reported but stay in the scene.
    std::set<std::string> names;
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (!names.insert(roots[i]->name()).second)
            problem(file, "/objects/" + std::to_string(i),
                    "duplicate name \"" + roots[i]->name() + "\" among the scene's root objects");
}

std::shared_ptr<GameObject> SceneBuilder::buildPrefab(const std::string& name, const std::string& fromFile,
                                                      const std::string& fromPointer) {
    if (!library_.hasPrefab(name)) {
        problem(fromFile, fromPointer, "no prefab named \"" + name + "\"");
        return nullptr;
    }
    // building_ holds only the prefabs open at this moment. The same prefab may therefore be used
    // many times side by side; it is refused only inside itself, directly or through others, where
    // building would never end.
    if (std::find(building_.begin(), building_.end(), name) != building_.end()) {
        problem(fromFile, fromPointer, "prefab \"" + name + "\" contains itself");
        return nullptr;
    }
    if (static_cast<int>(building_.size()) >= kMaxPrefabDepth) {
        problem(fromFile, fromPointer,
                "prefab \"" + name + "\" left out: prefabs nest more than " +
                    std::to_string(kMaxPrefabDepth) + " deep here");
        return nullptr;
    }
    const auto path = library_.prefabPath(name);
    const std::string file = library_.displayPath(path);
    if (topFile_.empty()) topFile_ = file;
    std::string error;
    const json* doc = library_.document(path, &error);
    if (!doc) {
        problems_.push_back(error);
        return nullptr;
    }
    if (!doc->is_object() || !doc->contains("object") || !(*doc)["object"].is_object()) {
        problem(file, "", "a prefab file holds {\"object\": {...}}");
        return nullptr;
    }
    // The name must be on the stack while the tree below is built and gone afterwards, also when
    // the root comes back null. Left there, it would make the next use of this prefab look like
    // one inside itself.
    building_.push_back(name);
    // The scope stays empty on purpose: buildObject() sees that and makes the prefab's own root
    // the start of its paths. Passing the scope of the surrounding document would make paths in
    // the prefab file depend on who uses it.
    Scope scope;
    auto root = buildObject((*doc)["object"], file, "/object", scope);
    building_.pop_back();
    return root;
}

// Makes one object and everything under it, or returns null when the entry is unusable or a limit
// is reached. An entry with "prefab" comes through here twice, once for itself and once for the
// root in the prefab file, so it takes two from both the depth and the object limit though one
// object results.
std::shared_ptr<GameObject> SceneBuilder::buildObject(const json& j, const std::string& file,
                                                      const std::string& pointer, const Scope& outer) {
    if (!j.is_object()) {
        problem(file, pointer, "an object must be a JSON object, not " + typeOf(j));
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!objectKeys().count(it.key()))
            problem(file, pointer + "/" + it.key(), "unknown key \"" + it.key() + "\"");
    // The outermost object finds a depth of 0, so 64 objects may be open inside each other and the
    // next one is left out together with its children.
    if (objectDepth_ >= kMaxObjectDepth) {
        problem(file, pointer,
                "objects nest more than " + std::to_string(kMaxObjectDepth) + " deep; this one is left out");
        return nullptr;
    }
    if (made_ >= kMaxObjects) {
        // The message names the first object left out, so each refusal would give a different line
        // and problem() could not merge them. tooMany_ keeps it to a single message.
        if (!tooMany_)
            problem(topFile_.empty() ? file : topFile_, "",
                    "makes more than " + std::to_string(kMaxObjects) +
                        " objects (first one left out: " + file + " " + pointer + ")");
        tooMany_ = true;
        return nullptr;
    }
    ++made_;
    ++objectDepth_;
    // Lowers the depth again on every way out of this function, including the early returns below.
    // Without it each failed object would use up one level for the rest of the build.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{objectDepth_};

    std::shared_ptr<GameObject> obj;
    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) {
            problem(file, pointer + "/prefab", "the prefab name must be a string");
            return nullptr;
        }
        obj = buildPrefab(j["prefab"].get<std::string>(), file, pointer + "/prefab");
        if (!obj) return nullptr;
    } else {
        if (!j.contains("name") || !j["name"].is_string()) {
            problem(file, pointer, "an object needs a \"name\" string");
            return nullptr;
        }
        // The name is taken here for a plain object. For a prefab instance it is optional and
        // applied later by applyKeys(), over the name from the prefab file.
        obj = engine_.makeDetached(j["name"].get<std::string>());
    }

    // Paths written in this object's own keys start where the object's document starts; for
    // a prefab file whose root this is, that root is the scope.
    Scope scope = outer;
    // True only for the root of a prefab file, since buildPrefab() passes an empty scope. Children
    // get the filled scope, so their paths start at the same root and not at their own parent.
    if (!scope.sceneRoots && !scope.prefabRoot) scope.prefabRoot = obj.get();
    // For a prefab instance this replaces the origin noted inside the prefab file with the place
    // that uses it. Objects below the root keep their place in the prefab file until an override
    // touches them.
    noteOrigin(obj.get(), file, pointer);
    // The object's own keys go before its overrides, so an override can also reach children that
    // this entry adds itself.
    applyKeys(*obj, j, file, pointer, scope, false);

    if (j.contains("overrides")) {
        const json& ov = j["overrides"];
        if (!ov.is_object()) {
            problem(file, pointer + "/overrides", "overrides map child paths to values");
        } else {
            // A group's override ("Path/*", every child of Path) goes first, so that the
            // override of one object in the group is laid over it.
            for (const bool groups : {true, false})
                for (auto it = ov.begin(); it != ov.end(); ++it)
                    if (isGroupPath(it.key()) == groups)
                        applyOverride(*obj, it.key(), it.value(), file, pointer, scope);
        }
    }
    // Checked last, because added children and names changed by overrides can both create
    // duplicates.
    checkSiblingNames(*obj, file, pointer);
    return obj;
}

void SceneBuilder::applyOverride(GameObject& obj, const std::string& path, const json& value,
                                 const std::string& file, const std::string& pointer, const Scope& scope) {
    const std::string p = pointer + "/overrides/" + path;
    const bool group = isGroupPath(path);
    const std::string at = group ? path.substr(0, path.size() < 2 ? 0 : path.size() - 2) : path;
    GameObject* target = at.empty() ? &obj : obj.findPath(at);
    if (!target) {
        problem(file, p, "no child \"" + at + "\" in this prefab instance");
        return;
    }
    if (!group) {
        noteOrigin(target, file, p);
        applyKeys(*target, value, file, p, scope, true);
        return;
    }
    if (target->childCount() == 0) {
        problem(file, p, "\"" + (at.empty() ? obj.name() : at) + "\" has no children for \"*\" to change");
        return;
    }
    // Each child gets the same value and the same pointer, so a fault in the value shows up once
    // per child here and problem() reduces it to one line.
    for (std::size_t i = 0; i < target->childCount(); ++i) {
        noteOrigin(target->childAt(i), file, p);
        applyKeys(*target->childAt(i), value, file, p, scope, true);
    }
}

// Lays the given keys over an object and leaves everything not mentioned as it is. That is why one
// function serves new objects, prefab instances and overrides. A bad value is reported and
// skipped, and the other keys still apply.
void SceneBuilder::applyKeys(GameObject& obj, const json& j, const std::string& file,
                             const std::string& pointer, const Scope& scope, bool isOverride) {
    if (!j.is_object()) {
        problem(file, pointer, "expected an object of values, got " + typeOf(j));
        return;
    }
    if (isOverride)
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!objectKeys().count(it.key()) || it.key() == "prefab" || it.key() == "overrides")
                problem(file, pointer + "/" + it.key(), "unknown key \"" + it.key() + "\" in an override");
    // An entry with "prefab" is an instance being renamed. A plain object got its name when it was
    // made, so it passes both branches untouched.
    if (j.contains("name") && j.contains("prefab")) {
        if (j["name"].is_string())
            obj.setName(j["name"].get<std::string>());
        else
            problem(file, pointer + "/name", "a name must be a string");
    } else if (isOverride && j.contains("name")) {
        if (j["name"].is_string())
            obj.setName(j["name"].get<std::string>());
        else
            problem(file, pointer + "/name", "a name must be a string");
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string())
            obj.setTag(j["tag"].get<std::string>());
        else
            problem(file, pointer + "/tag", "a tag must be a string");
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean())
            obj.setActive(j["active"].get<bool>());
        else
            problem(file, pointer + "/active", "active must be true or false");
    }
    float v[3] = {0, 0, 0};
    if (j.contains("position")) {
        const Vec3 old = obj.localPosition();
        // A position of two numbers keeps the depth the object already has: [3, 4] on an object at
        // z 5 gives (3, 4, 5).
        v[2] = old.z;
        if (readVec(j["position"], 2, 3, v))
            obj.setLocalPosition({v[0], v[1], v[2]});
        else
            problem(file, pointer + "/position", "a position is [x, y] or [x, y, z], each within a million");
    }
    if (j.contains("rotation")) {
        if (const auto degrees = saneNumber(j["rotation"], kMaxDegrees))
            obj.setLocalRotation(*degrees);
        else
            problem(file, pointer + "/rotation",
                    j["rotation"].is_number() ? "a rotation lies within a million degrees either way"
                                              : "a rotation is a number of degrees");
    }
    if (j.contains("scale")) {
        if (j["scale"].is_number()) {
            // A single number scales x and y and sets z to 1: 2 gives (2, 2, 1).
            if (const auto s = saneNumber(j["scale"], kMaxScale))
                obj.setLocalScale({*s, *s, 1});
            else
                problem(file, pointer + "/scale", "a scale lies between -10000 and 10000");
        } else {
            // v may still hold the position read above, so it is reset. With a list of two, z
            // becomes 1 and does not keep its old value, unlike in a position.
            v[0] = v[1] = v[2] = 1;
            if (readVec(j["scale"], 2, 3, v, kMaxScale))
                obj.setLocalScale({v[0], v[1], v[2]});
            else
                problem(file, pointer + "/scale",
                        "a scale is a number, [x, y] or [x, y, z], each between -10000 and 10000");
        }
    }
    if (j.contains("components")) applyComponents(obj, j["components"], file, pointer + "/components", scope);
    if (j.contains("children")) {
        const json& children = j["children"];
        if (!children.is_array()) {
            problem(file, pointer + "/children", "children must be a list");
        } else {
            // Children are added to those the object already has, so an instance or an override
            // can extend a prefab. They are built with the scope of the document that lists them.
            for (std::size_t i = 0; i < children.size(); ++i) {
                auto child =
                    buildObject(children[i], file, pointer + "/children/" + std::to_string(i), scope);
                if (child) child->setParent(&obj, false);
            }
        }
    }
}

// Adds or changes the listed components; those not listed stay as they are. An entry with a
// missing or unknown type is skipped as a whole, while a bad "enabled" or field costs only that
// value.
void SceneBuilder::applyComponents(GameObject& obj, const json& list, const std::string& file,
                                   const std::string& pointer, const Scope& scope) {
    if (!list.is_array()) {
        problem(file, pointer, "components must be a list");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        const std::string p = pointer + "/" + std::to_string(i);
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            problem(file, p, "a component needs a \"type\" string");
            continue;
        }
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                problem(file, p + "/" + it.key(), "unknown key \"" + it.key() + "\" in a component");
        const std::string type = c["type"].get<std::string>();
        const ComponentClass* cls = engine_.registry().find(type);
        if (!cls) {
            problem(file, p + "/type", "unknown component or script \"" + type + "\"");
            continue;
        }
        // A prefab instance's component of the same class is changed, not doubled.
        Component* comp = nullptr;
        // Classes are compared by their registry pointer. The loop does not stop at a match, so
        // with several components of one class the last is the one changed.
        for (auto& existing : obj.components())
            if (existing->componentClass() == cls) comp = existing.get();
        if (!comp) comp = obj.addComponent(cls->make());
        noteOrigin(comp, file, p);
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean())
                comp->setEnabled(c["enabled"].get<bool>());
            else
                problem(file, p + "/enabled", "enabled must be true or false");
        }
        if (c.contains("fields")) applyFields(*comp, c["fields"], file, p + "/fields", scope);
    }
}

void SceneBuilder::applyFields(Component& comp, const json& fields, const std::string& file,
                               const std::string& pointer, const Scope& scope) {
    if (!fields.is_object()) {
        problem(file, pointer, "fields must be an object of name: value");
        return;
    }
    const ComponentClass* cls = comp.componentClass();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string p = pointer + "/" + it.key();
        const FieldInfo* info = cls ? cls->field(it.key()) : nullptr;
        if (!info) {
            problem(file, p, "unknown field \"" + it.key() + "\" on " + comp.className());
            continue;
        }
        // These kinds, and lists of them, may point to objects that are not built yet. All others
        // can be assigned at once.
        const bool needsObjects =
            info->type.kind == FieldKind::Object || info->type.kind == FieldKind::Call ||
            (info->type.kind == FieldKind::List &&
             (info->type.element == FieldKind::Object || info->type.element == FieldKind::Call));
        FieldValue value;
        // Check the shape now; references are looked up once the whole tree stands.
        if (!convert(info->type, it.value(), value, file, p, scope, false)) continue;
        if (needsObjects) {
            // The entry holds plain pointers to the component, the field description and the JSON
            // value, so none of them may go away before resolveReferences(). If an override sets
            // the same field again, its entry comes later in the queue and is assigned last, so it
            // wins.
            pending_.push_back({&comp, info, &it.value(), file, p, scope});
            continue;
        }
        // assign() returns an empty text on success, otherwise the reason to report.
        const std::string err = info->assign(comp, value);
        if (!err.empty()) problem(file, p, err);
    }
}

// With `resolve` false only the shape is checked, and for an object or a call `out` is left unset;
// with true its path is looked up as well. After a false result `out` may be partly filled and
// must not be used.
bool SceneBuilder::convert(const FieldType& type, const json& j, FieldValue& out, const std::string& file,
                           const std::string& pointer, const Scope& scope, bool resolve) {
    if (type.kind != FieldKind::List)
        return convertScalar(type.kind, type.componentType, j, out, file, pointer, scope, resolve);
    if (!j.is_array()) {
        problem(file, pointer, "expected " + fieldTypeName(type) + ", got " + typeOf(j));
        return false;
    }
    std::vector<FieldValue> list(j.size());
    bool ok = true;
    // Goes on after a bad element so that one build reports all of them, each with its index in
    // the pointer. One failure still rejects the whole list.
    for (std::size_t i = 0; i < j.size(); ++i)
        ok &= convertScalar(type.element, type.componentType, j[i], list[i], file,
                            pointer + "/" + std::to_string(i), scope, resolve);
    out.v = std::move(list);
    return ok;
}

bool SceneBuilder::convertScalar(FieldKind kind, const std::string& componentType, const json& j,
                                 FieldValue& out, const std::string& file, const std::string& pointer,
                                 const Scope& scope, bool resolve) {
    auto wrong = [&](const std::string& expected) {
        problem(file, pointer, "expected " + expected + ", got " + typeOf(j));
        return false;
    };
    float v[3] = {0, 0, 0};
    switch (kind) {
    case FieldKind::Bool:
        if (!j.is_boolean()) return wrong("a bool");
        out.v = j.get<bool>();
        return true;
    case FieldKind::Int: {
        // A number written with a fraction is refused even if it is whole: 3.0 is parsed as a
        // floating-point value, not as an integer.
        if (!j.is_number_integer() && !j.is_number_unsigned()) return wrong("an integer");
        const auto n = j.get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
            problem(file, pointer, "integer out of range");
            return false;
        }
        out.v = static_cast<std::int32_t>(n);
        return true;
    }
    case FieldKind::Float: {
        // Wrong type and wrong size get separate messages. Integers are welcome here, so 3 works
        // as well as 3.0.
        if (!j.is_number()) return wrong("a number");
        const auto n = saneNumber(j, kMaxCoordinate);
        if (!n) {
            problem(file, pointer, "a number of the data lies within a million either way");
            return false;
        }
        out.v = *n;
        return true;
    }
    case FieldKind::Vec2:
        if (!readVec(j, 2, 2, v)) return wrong("[x, y], each within a million");
        out.v = Vec2{v[0], v[1]};
        return true;
    case FieldKind::Vec3:
        // Two numbers are enough; z then stays 0, so [1, 2] gives (1, 2, 0).
        if (!readVec(j, 2, 3, v)) return wrong("[x, y, z], each within a million");
        out.v = Vec3{v[0], v[1], v[2]};
        return true;
    case FieldKind::String:
        if (!j.is_string()) return wrong("a string");
        out.v = j.get<std::string>();
        // For a string field, a non-empty componentType names the kind of asset the text must
        // refer to. The form of the name is checked before the library is asked for it. An empty
        // text passes as no asset.
        if (const std::string& name = std::get<std::string>(out.v); !componentType.empty() && !name.empty()) {
            if (const std::string bad = AssetName::problem(name); !bad.empty()) {
                problem(file, pointer, "\"" + name + "\" is no " + componentType + " name (" + bad + ")");
                return false;
            }
            if (!library_.namedAssetExists(componentType, name)) {
                problem(file, pointer, "no " + componentType + " named \"" + name + "\"");
                return false;
            }
        }
        return true;
    case FieldKind::Clip:
    case FieldKind::Sprite: {
        if (!j.is_string()) return wrong(kind == FieldKind::Clip ? "a clip name" : "a sprite name");
        const std::string name = j.get<std::string>();
        // An empty name means no clip or sprite and is valid. Any other must exist in the library.
        if (!name.empty() && !library_.assetExists(kind, name)) {
            problem(file, pointer,
                    std::string("no ") + (kind == FieldKind::Clip ? "clip" : "sprite") + " named \"" + name +
                        "\"");
            return false;
        }
        if (kind == FieldKind::Clip)
            out.v = AudioClipRef{name};
        else
            out.v = SpriteRef{name};
        return true;
    }
    case FieldKind::Object: {
        // null clears the reference. It needs no lookup, so it gives the same result in both
        // passes.
        if (j.is_null()) {
            out.v = Ref<GameObject>();
            return true;
        }
        if (!j.is_string()) return wrong("an object path");
        // The first pass ends here with `out` unset, which is fine because applyFields() queues
        // the value instead of assigning it.
        if (!resolve) return true;
        GameObject* target = resolvePath(j.get<std::string>(), scope);
        if (!target) {
            problem(file, pointer, "reference \"" + j.get<std::string>() + "\" points nowhere");
            return false;
        }
        // The field may ask for an object that carries a certain component, so reaching some
        // object is not enough.
        if (!componentType.empty()) {
            bool has = false;
            for (auto& c : target->components())
                has |= c->className() == componentType;
            if (!has) {
                problem(file, pointer, "\"" + j.get<std::string>() + "\" has no " + componentType);
                return false;
            }
        }
        out.v = target->ref();
        return true;
    }
    case FieldKind::Call: {
        if (!j.is_object() || !j.contains("target") || !j.contains("script") || !j.contains("op") ||
            !j["script"].is_string() || !j["op"].is_string() || !j["target"].is_string())
            return wrong("{\"target\": path, \"script\": name, \"op\": name}");
        const std::string script = j["script"].get<std::string>();
        const std::string opName = j["op"].get<std::string>();
        // Script, operation and argument do not depend on the tree, so they are already checked in
        // the first pass. Only the target has to wait.
        const ComponentClass* cls = engine_.registry().find(script);
        if (!cls) {
            problem(file, pointer + "/script", "unknown script \"" + script + "\"");
            return false;
        }
        const OperationInfo* op = cls->operation(opName);
        if (!op) {
            problem(file, pointer + "/op", script + " has no operation \"" + opName + "\"");
            return false;
        }
        // Both directions are faults: an argument missing where the operation takes one, and one
        // given where it takes none.
        if (op->hasArgument != j.contains("arg")) {
            problem(file, pointer,
                    script + "." + opName + (op->hasArgument ? " takes an \"arg\"" : " takes no \"arg\""));
            return false;
        }
        CallBinding call;
        call.script = script;
        call.op = opName;
        if (op->hasArgument) {
            auto arg = std::make_shared<FieldValue>();
            // The argument goes through the same conversion with the same `resolve`, so it may
            // itself be an object reference that is looked up in the second pass.
            if (!convert(op->argumentType, j["arg"], *arg, file, pointer + "/arg", scope, resolve))
                return false;
            call.arg = arg;
        }
        if (!resolve) return true;
        const std::string targetPath = j["target"].get<std::string>();
        GameObject* target = resolvePath(targetPath, scope);
        if (!target) {
            problem(file, pointer + "/target", "reference \"" + targetPath + "\" points nowhere");
            return false;
        }
        bool has = false;
        for (auto& c : target->components())
            has |= c->componentClass() == cls;
        if (!has) {
            problem(file, pointer + "/target", "\"" + targetPath + "\" has no " + script);
            return false;
        }
        call.target = target->ref();
        out.v = std::move(call);
        return true;
    }
    case FieldKind::Color: {
        // [r, g, b] or [r, g, b, a] with parts 0..1, or "#rrggbb" / "#rrggbbaa".
        float c[4] = {1, 1, 1, 1};
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            // With three parts c[3] keeps its 1, so the colour is opaque.
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) return wrong("[r, g, b(, a)] or \"#rrggbb(aa)\"");
                c[i] = j[i].get<float>();
                if (!std::isfinite(c[i]) || c[i] < 0 || c[i] > 1) {
                    problem(file, pointer, "colour parts lie between 0 and 1");
                    return false;
                }
            }
        } else if (j.is_string()) {
            const std::string hex = j.get<std::string>();
            if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#' ||
                hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                return wrong("[r, g, b(, a)] or \"#rrggbb(aa)\"");
            // Reads two digits at a time from position 1: "#ff8000" gives 255, 128 and 0, so about
            // (1, 0.5, 0) with alpha left at 1. Nine characters give a fourth step for alpha. The
            // digits were checked above, so stoi() cannot throw.
            for (std::size_t i = 0; 1 + 2 * i < hex.size(); ++i)
                c[i] = static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
        } else {
            return wrong("[r, g, b(, a)] or \"#rrggbb(aa)\"");
        }
        out.v = Color{c[0], c[1], c[2], c[3]};
        return true;
    }
    // convert() takes lists apart itself, so a list arrives here only as the element type of
    // another list.
    case FieldKind::List:
        break;
    }
    problem(file, pointer, "lists of lists are not supported");
    return false;
}

// Returns null when nothing matches; the caller reports it. "@" leaves the document's scope, a
// prefab's paths start at its root, and a scene's paths start with the name of a root object.
GameObject* SceneBuilder::resolvePath(const std::string& path, const Scope& scope) const {
    if (!path.empty() && path[0] == '@') {
        // A live object: its first name is found among active objects, the rest below it.
        const auto slash = path.find('/');
        // The count leaves out the "@": in "@Player/Hand" the slash is at 7, so 6 characters from
        // position 1 give "Player", and the rest from 8 is "Hand".
        GameObject* root =
            engine_.tryFindByName(path.substr(1, slash == std::string::npos ? slash : slash - 1));
        if (!root || slash == std::string::npos) return root;
        return root->findPath(path.substr(slash + 1));
    }
    // In a prefab, an empty path or "." is the root itself, and other paths start below it,
    // without the root's name.
    if (scope.prefabRoot)
        return path.empty() || path == "." ? scope.prefabRoot : scope.prefabRoot->findPath(path);
    if (!scope.sceneRoots || path.empty()) return nullptr;
    const auto slash = path.find('/');
    const std::string first = path.substr(0, slash);
    // If the rest of the path is not found under the first root of that name, the search goes on
    // to the next root with the same name.
    for (auto& root : *scope.sceneRoots) {
        if (root->name() != first) continue;
        if (slash == std::string::npos) return root.get();
        if (auto* found = root->findPath(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void SceneBuilder::resolveReferences() {
    // Entries are handled in the order they were queued, which lets later overrides win. convert()
    // adds nothing to pending_, so the loop may walk it directly. A reference that fails is
    // reported and its field keeps its value.
    for (auto& p : pending_) {
        FieldValue value;
        if (!convert(p.field->type, *p.value, value, p.file, p.pointer, p.scope, true)) continue;
        const std::string err = p.field->assign(*p.component, value);
        if (!err.empty()) problem(p.file, p.pointer, err);
    }
    // The entries point into documents and components that may go away after the build, so none is
    // kept.
    pending_.clear();
}

void SceneBuilder::checkSiblingNames(GameObject& obj, const std::string& file, const std::string& pointer) {
    // Children are reached by path and by name; two siblings of one name make that ambiguous.
    std::set<std::string> seen;
    // Looks at direct children only; buildObject() calls it for each object it finishes.
    // Duplicates are reported under the parent's pointer and stay in the tree.
    for (std::size_t i = 0; i < obj.childCount(); ++i) {
        const std::string& n = obj.childAt(i)->name();
        if (!seen.insert(n).second)
            problem(file, pointer, "duplicate child name \"" + n + "\" under \"" + obj.name() + "\"");
    }
}

} // namespace woolly
