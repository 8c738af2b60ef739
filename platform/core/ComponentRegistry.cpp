/*
 * Looks up component classes by name or C++ type and runs the operations that data binds by name.
 * The names of C++ types sit in one table shared by all registries, which add() fills through
 * rememberTypeName(). componentTypeName() reads that table for field types and error texts, and
 * findByType() uses it to get from a type to a name and from there to the class.
 */
#include "platform/core/ComponentRegistry.h"

#include "platform/core/Engine.h"

#include <cstdlib>
#include <cxxabi.h>
#include <mutex>

namespace woolly {

namespace {
std::map<std::type_index, std::string>& typeNames() {
    static std::map<std::type_index, std::string> names;
    return names;
}
} // namespace

const FieldInfo* ComponentClass::field(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* ComponentClass::operation(std::string_view opName) const {
    for (auto& o : operations)
        if (o.name == opName) return &o;
    return nullptr;
}

void ComponentRegistry::rememberTypeName(const std::type_info& info, const std::string& name) {
    typeNames()[std::type_index(info)] = name;
}

namespace detail {
std::string componentTypeName(const std::type_info& info) {
    auto it = typeNames().find(std::type_index(info));
    if (it != typeNames().end()) return it->second;
    // A type that was not registered falls back to its C++ name without the namespace:
    // "woolly::GameObject" has its last "::" at position 6, so the text from position 8,
    // "GameObject", is kept.
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : info.name();
    // The demangled text is a malloc buffer that the caller owns; free() accepts null when
    // demangling failed.
    std::free(demangled);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}
} // namespace detail

bool ComponentRegistry::invoke(const CallBinding& call) {
    GameObject* target = call.target.get();
    // Without a target there is no engine to warn through, so this case returns false quietly.
    if (!target) return false;
    for (auto& c : target->components()) {
        if (c->destroyed() || c->className() != call.script) continue;
        const OperationInfo* op = c->componentClass() ? c->componentClass()->operation(call.op) : nullptr;
        if (!op) break;
        // The operation may remove its own component; this copy keeps it alive until the call
        // returns.
        auto keep = c;
        op->call(*c, call.arg.get());
        return true;
    }
    target->engine().warn("\"" + target->name() + "\" has no " + call.script + " with operation \"" +
                          call.op + "\"");
    return false;
}

const ComponentClass* ComponentRegistry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

const ComponentClass* ComponentRegistry::findByType(const std::type_info& info) const {
    return find(detail::componentTypeName(info));
}

std::vector<const ComponentClass*> ComponentRegistry::all() const {
    std::vector<const ComponentClass*> out;
    for (auto& [name, cls] : classes_)
        out.push_back(cls.get());
    return out;
}

std::shared_ptr<Component> ComponentRegistry::make(std::string_view name) const {
    const ComponentClass* cls = find(name);
    return cls ? cls->make() : nullptr;
}

} // namespace woolly
