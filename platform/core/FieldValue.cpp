/*
 * Builds readable type names in two layers: the full type name starts from the plain kind name and
 * adds detail for lists and for object references that name a component class.
 */
#include "platform/core/FieldValue.h"

namespace woolly {

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Int:
        return "int";
    case FieldKind::Float:
        return "float";
    case FieldKind::Vec2:
        return "vector2";
    case FieldKind::Vec3:
        return "vector3";
    case FieldKind::String:
        return "string";
    case FieldKind::Clip:
        return "clip";
    case FieldKind::Sprite:
        return "sprite";
    case FieldKind::Object:
        return "object reference";
    case FieldKind::Call:
        return "operation call";
    case FieldKind::List:
        return "list";
    case FieldKind::Color:
        return "color";
    }
    // Reached just when the value matches no enumerator; without a default label, compilers can
    // warn about a kind that lacks a case.
    return "?";
}

std::string fieldTypeName(const FieldType& type) {
    // A list of floats gives "list of float".
    if (type.kind == FieldKind::List) return std::string("list of ") + fieldKindName(type.element);
    if (type.kind == FieldKind::Object && !type.componentType.empty())
        return "reference to " + type.componentType;
    return fieldKindName(type.kind);
}

} // namespace woolly
