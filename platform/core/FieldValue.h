#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace woolly {

class GameObject;

enum class FieldKind { Bool, Int, Float, Vec2, Vec3, String, Clip, Sprite, Object, Call, List, Color };

struct FieldType {
    FieldType(FieldKind k = FieldKind::Bool, FieldKind e = FieldKind::Bool, std::string component = {})
        : kind(k), element(e), componentType(std::move(component)) {}
    FieldKind kind = FieldKind::Bool;
    FieldKind element = FieldKind::Bool; // for lists
    // For object references to a component: its class. For a string that names an asset
    // (ClassBinder::assetField): the kind of asset, "controller" or "rig".
    std::string componentType;
};

const char* fieldKindName(FieldKind kind);
std::string fieldTypeName(const FieldType& type);

struct FieldValue;

// An operation of a script on some object, bound in scene data (a button's click listener):
// {"target": path, "script": class, "op": name, "arg": value}.
struct CallBinding {
    Ref<GameObject> target;
    std::string script;
    std::string op;
    std::shared_ptr<FieldValue> arg; // none when the operation takes no argument
};

// A value read from scene data, ready to be assigned to a script field.
struct FieldValue {
    std::variant<bool, std::int32_t, float, Vec2, Vec3, std::string, AudioClipRef, SpriteRef, Ref<GameObject>,
                 CallBinding, std::vector<FieldValue>, Color>
        v;
};

} // namespace woolly
