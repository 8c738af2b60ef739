#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldValue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace woolly {

// The value's type must already match `type` when assign is called: std::get throws on any other
// alternative, so an int given for a float field is not converted.
struct FieldInfo {
    std::string name;
    FieldType type;
    // Assigns a value of the declared type; returns an error text or "".
    std::function<std::string(Component&, const FieldValue&)> assign;
};

// argumentType has a meaning only when hasArgument is true. `call` accepts a null value: an
// operation with an argument then gets a default one.
struct OperationInfo {
    std::string name;
    bool hasArgument = false;
    FieldType argumentType;
    std::function<void(Component&, const FieldValue*)> call;
    // Whether this operation is the member function `*fn` (of type `fnType`): lets code name an
    // operation by the function itself and find the registered name.
    std::function<bool(const std::type_info& fnType, const void* fn)> isFunction;

    // A member function pointer cannot be converted to void*, so the address of the local copy is
    // passed, with its type to tell the matcher how to read it.
    template <class Fn> bool is(Fn fn) const { return isFunction && isFunction(typeid(Fn), &fn); }
};

// A registered component or script class: how to make one, its data fields and its
// operations by name.
class ComponentClass {
  public:
    std::string name;
    bool isScript = false;
    std::function<std::shared_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::function<bool(const Component&)> isInstance;
    // What a layer above keeps about the class for its own checks (the level scripts' contract).
    std::any extension;

    // Searches in order of declaration, so with duplicate names the first one is found; nullptr
    // when there is none.
    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view opName) const;
    // The operation registered for the member function `fn`, or nullptr.
    template <class Fn> const OperationInfo* operationFor(Fn fn) const {
        for (auto& o : operations)
            if (o.is(fn)) return &o;
        return nullptr;
    }
};

namespace detail {
// Has no general definition, so binding a member of an unsupported type fails to compile instead
// of at run time.
template <class M> struct FieldTraits;
template <> struct FieldTraits<bool> {
    static FieldType type() { return {FieldKind::Bool}; }
    // The comma expression assigns first and then yields "", which stands for success.
    static std::string assign(bool& m, const FieldValue& v) { return (m = std::get<bool>(v.v)), ""; }
};
template <> struct FieldTraits<std::int32_t> {
    static FieldType type() { return {FieldKind::Int}; }
    static std::string assign(std::int32_t& m, const FieldValue& v) {
        return (m = std::get<std::int32_t>(v.v)), "";
    }
};
template <> struct FieldTraits<float> {
    static FieldType type() { return {FieldKind::Float}; }
    static std::string assign(float& m, const FieldValue& v) { return (m = std::get<float>(v.v)), ""; }
};
template <> struct FieldTraits<Vec2> {
    static FieldType type() { return {FieldKind::Vec2}; }
    static std::string assign(Vec2& m, const FieldValue& v) { return (m = std::get<Vec2>(v.v)), ""; }
};
template <> struct FieldTraits<Vec3> {
    static FieldType type() { return {FieldKind::Vec3}; }
    static std::string assign(Vec3& m, const FieldValue& v) { return (m = std::get<Vec3>(v.v)), ""; }
};
template <> struct FieldTraits<std::string> {
    static FieldType type() { return {FieldKind::String}; }
    static std::string assign(std::string& m, const FieldValue& v) {
        return (m = std::get<std::string>(v.v)), "";
    }
};
template <> struct FieldTraits<Color> {
    static FieldType type() { return {FieldKind::Color}; }
    static std::string assign(Color& m, const FieldValue& v) { return (m = std::get<Color>(v.v)), ""; }
};
template <> struct FieldTraits<AudioClipRef> {
    static FieldType type() { return {FieldKind::Clip}; }
    static std::string assign(AudioClipRef& m, const FieldValue& v) {
        return (m = std::get<AudioClipRef>(v.v)), "";
    }
};
template <> struct FieldTraits<SpriteRef> {
    static FieldType type() { return {FieldKind::Sprite}; }
    static std::string assign(SpriteRef& m, const FieldValue& v) {
        return (m = std::get<SpriteRef>(v.v)), "";
    }
};
template <> struct FieldTraits<Ref<GameObject>> {
    static FieldType type() { return {FieldKind::Object}; }
    static std::string assign(Ref<GameObject>& m, const FieldValue& v) {
        m = std::get<Ref<GameObject>>(v.v);
        return "";
    }
};
std::string componentTypeName(const std::type_info& info);
template <class T> struct FieldTraits<Ref<T>> {
    // The second value is the element kind, which matters for lists only. The component name lets
    // checks tell which component the named object must have.
    static FieldType type() { return {FieldKind::Object, FieldKind::Bool, componentTypeName(typeid(T))}; }
    static std::string assign(Ref<T>& m, const FieldValue& v) {
        auto* obj = std::get<Ref<GameObject>>(v.v).get();
        // An empty object reference is valid data: it clears the field and is no error.
        if (!obj) return (m = {}), "";
        m = obj->getRef<T>();
        if (!m) return "object '" + obj->name() + "' has no " + componentTypeName(typeid(T));
        return "";
    }
};
template <> struct FieldTraits<CallBinding> {
    static FieldType type() { return {FieldKind::Call}; }
    static std::string assign(CallBinding& m, const FieldValue& v) {
        return (m = std::get<CallBinding>(v.v)), "";
    }
};
template <class E> struct FieldTraits<std::vector<E>> {
    static FieldType type() {
        FieldType e = FieldTraits<E>::type();
        // The element's component name is carried over, so a list of Ref<T> still says which
        // component its objects need.
        return {FieldKind::List, e.kind, e.componentType};
    }
    static std::string assign(std::vector<E>& m, const FieldValue& v) {
        const auto& list = std::get<std::vector<FieldValue>>(v.v);
        // Cleared before the resize, so no element keeps a value from an earlier assignment. When
        // an element fails, those before it stay assigned and the rest keep their defaults; the
        // error reads like "[2]: object 'Door' has no Lock".
        m.clear();
        m.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto err = FieldTraits<E>::assign(m[i], list[i]);
            if (!err.empty()) {
                // Appended piece by piece: the one-expression form trips a false overlap
                // warning of the optimiser in some instantiations.
                std::string where = "[";
                where.append(std::to_string(i)).append("]: ").append(err);
                return where;
            }
        }
        return "";
    }
};
} // namespace detail

// Declares a class's data fields and operations.
template <class T> class ClassBinder {
  public:
    explicit ClassBinder(ComponentClass& cls) : cls_(cls) {}
    ComponentClass& componentClass() const { return cls_; }

    template <class Owner, class M> ClassBinder& field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        cls_.fields.push_back(
            {std::move(name), detail::FieldTraits<M>::type(), [member](Component& c, const FieldValue& v) {
                 return detail::FieldTraits<M>::assign(static_cast<T&>(c).*member, v);
             }});
        return *this;
    }
    // A string field that names an asset of `kind` ("controller", "rig"): scene data naming
    // none, or a name that leaves the asset folder, is a data problem at its place.
    template <class Owner>
    ClassBinder& assetField(std::string name, std::string Owner::*member, std::string kind) {
        field(std::move(name), member);
        cls_.fields.back().type.componentType = std::move(kind);
        return *this;
    }
    template <class Owner> ClassBinder& op(std::string name, void (Owner::*fn)()) {
        static_assert(std::is_base_of_v<Owner, T>);
        cls_.operations.push_back({std::move(name),
                                   false,
                                   {},
                                   [fn](Component& c, const FieldValue*) { (static_cast<T&>(c).*fn)(); },
                                   matcher(fn)});
        return *this;
    }
    template <class Owner, class A> ClassBinder& op(std::string name, void (Owner::*fn)(A)) {
        static_assert(std::is_base_of_v<Owner, T>);
        using Arg = std::decay_t<A>;
        cls_.operations.push_back({std::move(name), true, detail::FieldTraits<Arg>::type(),
                                   [fn](Component& c, const FieldValue* v) {
                                       Arg arg{};
                                       if (v) detail::FieldTraits<Arg>::assign(arg, *v);
                                       (static_cast<T&>(c).*fn)(arg);
                                   },
                                   matcher(fn)});
        return *this;
    }

  private:
    template <class Fn> static auto matcher(Fn fn) {
        return [fn](const std::type_info& type, const void* other) {
            // The types are compared first: only when they are equal may `other` be read as an Fn.
            return type == typeid(Fn) && *static_cast<const Fn*>(other) == fn;
        };
    }
    ComponentClass& cls_;
};

// Every component and script class the data may name, by name.
class ComponentRegistry {
  public:
    template <class T> ClassBinder<T> add(std::string name) {
        auto cls = std::make_unique<ComponentClass>();
        cls->name = name;
        cls->isScript = std::is_base_of_v<Script, T>;
        auto* raw = cls.get();
        // raw stays valid when the unique_ptr moves into the map below, since the ComponentClass
        // itself does not move.
        cls->make = [raw] {
            auto c = std::make_shared<T>();
            // Set before anyone else sees the component, so className() and invoke() can identify
            // it from the start.
            static_cast<Component&>(*c).class_ = raw;
            return std::static_pointer_cast<Component>(c);
        };
        // A dynamic_cast also accepts classes derived from T, unlike a comparison of class names.
        cls->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        rememberTypeName(typeid(T), name);
        // Adding a name again replaces the earlier ComponentClass and ends it, so pointers and
        // binders to that one must no longer be used.
        auto& slot = classes_[name];
        slot = std::move(cls);
        return ClassBinder<T>(*raw);
    }
    const ComponentClass* find(std::string_view name) const;
    // Runs a bound call: the named script's operation on the target object. Returns false
    // (with a warn line) when the target, script or operation is gone.
    static bool invoke(const CallBinding& call);
    const ComponentClass* findByType(const std::type_info& info) const;
    std::vector<const ComponentClass*> all() const;
    // Makes a component of a registered class; nullptr when the name is unknown.
    std::shared_ptr<Component> make(std::string_view name) const;

  private:
    // std::less<> lets find() search with a string_view without building a string; the map's order
    // makes all() return classes sorted by name.
    std::map<std::string, std::unique_ptr<ComponentClass>, std::less<>> classes_;
    static void rememberTypeName(const std::type_info& info, const std::string& name);
};

} // namespace woolly
