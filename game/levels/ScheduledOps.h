#pragma once

#include "platform/core/ComponentRegistry.h"

#include <cstddef>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

// Every operation that a level script schedules (delayed, repeating, cancelled, or as the
// name of a waiting routine), collected from the code itself when the program starts: a level
// script names the operation by its member function (`later<&Level5::FailHere>(0.1)`), and
// each such use is noted here. `check` then finds every use that its class did not register,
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
    // One line per operation a registered level script schedules but does not register.
    static std::vector<std::string> check(const ComponentRegistry& registry);
    // The operations that `instance` (of class `cls`) schedules but its class does not register.
    static std::vector<std::string> unregistered(const ComponentClass& cls, const Component& instance);
    // "&woolly::Level5::FailHere" out of a compiler's name for a function that holds it.
    static std::string functionNameIn(std::string_view prettyName);
};

namespace detail {
template <class Fn> struct MemberOwner;
template <class C, class R, class... A> struct MemberOwner<R (C::*)(A...)> { using type = C; };

// Instantiated for each operation a level script schedules; noting it happens at start-up.
template <auto Op> struct ScheduledOpNote {
    static std::size_t make() {
        const std::source_location where = std::source_location::current();
        using Owner = typename MemberOwner<decltype(Op)>::type;
        return ScheduledOps::note(
            {ScheduledOps::functionNameIn(where.function_name()),
             [](const Component& c) { return dynamic_cast<const Owner*>(&c) != nullptr; },
             [](const ComponentClass& cls) { return cls.operationFor(Op); }});
    }
    static inline const std::size_t index = make();
};
} // namespace detail

} // namespace woolly
