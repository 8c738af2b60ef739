#pragma once

#include "platform/core/ComponentRegistry.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

// Every operation that a script schedules by member function (ScheduledScript: the level
// scripts and the parts of the level flow; delayed, repeating, cancelled, or as the name of a
// waiting routine), collected from the code itself when the program starts: the script names
// the operation by its member function (`later<&Level5::FailHere>(0.1)`), and each such use is
// noted here. `check` then finds every use that its class did not register,
// so a wrong name is found before any level is played.
class ScheduledOps {
  public:
    struct Use {
        std::string function; // the member function as the compiler spells it
        std::function<bool(const Component&)> ownerIs;
        std::function<const OperationInfo*(const ComponentClass&)> registered;
    };

    static std::size_t note(Use use);
    static const std::vector<Use>& all();
    // One line per operation a registered script schedules but does not register.
    static std::vector<std::string> check(const ComponentRegistry& registry);
    // The operations that `instance` (of class `cls`) schedules but its class does not register.
    static std::vector<std::string> unregistered(const ComponentClass& cls, const Component& instance);
    // "&woolly::Level5::FailHere" out of a compiler's name for a function that holds it.
    static std::string functionNameIn(std::string_view prettyName);
    // The operation a scheduled call of `function` runs on an instance of `cls`: the one
    // registered for that very function (`byFunction`), or else the class's operation of the
    // same short name. A level may hide a base operation with its own ("FailHere" of the
    // base's running-sheep failure): a delayed call goes out by name, so the base's call then
    // runs the level's version, as the level intends.
    static const OperationInfo* resolve(const ComponentClass& cls, const OperationInfo* byFunction,
                                        std::string_view function);
};

namespace detail {
template <class Fn> struct MemberOwner;
template <class C, class R, class... A> struct MemberOwner<R (C::*)(A...)> { using type = C; };

// Instantiated for each operation a level script schedules; noting it happens at start-up.
// The operation is read from the function's own name, as GCC and Clang spell it
// ("... [Op = &woolly::Level5::FailHere]"): the web build's library has no std::source_location.
template <auto Op> struct ScheduledOpNote {
    static std::size_t make() {
        using Owner = typename MemberOwner<decltype(Op)>::type;
        std::string function = ScheduledOps::functionNameIn(__PRETTY_FUNCTION__);
        return ScheduledOps::note(
            {function, [](const Component& c) { return dynamic_cast<const Owner*>(&c) != nullptr; },
             [function](const ComponentClass& cls) {
                 return ScheduledOps::resolve(cls, cls.operationFor(Op), function);
             }});
    }
    static inline const std::size_t index = make();
};
} // namespace detail

} // namespace woolly
