/*
 * Gathers the member functions that scripts schedule and matches them with the operations their
 * classes registered. Notes arrive during static initialisation and stay in one list, where
 * ScheduledScript finds a function's name again by its index. The check builds an instance of each
 * script class, since ownership is decided by dynamic type, and reports the uses that resolve to
 * nothing.
 */
#include "platform/core/ScheduledOps.h"

#include "platform/core/ScheduledScript.h"

namespace woolly {

namespace {
std::vector<ScheduledOps::Use>& uses() {
    // Built on first use, so static initialisers in other source files can add notes whatever
    // order they run in.
    static std::vector<ScheduledOps::Use> all;
    return all;
}
} // namespace

std::size_t ScheduledOps::note(Use use) {
    uses().push_back(std::move(use));
    return uses().size() - 1;
}

const std::vector<ScheduledOps::Use>& ScheduledOps::all() {
    return uses();
}

std::vector<std::string> ScheduledOps::check(const ComponentRegistry& registry) {
    std::vector<std::string> problems;
    for (const ComponentClass* cls : registry.all()) {
        if (!cls->isScript) continue;
        const std::shared_ptr<Component> instance = cls->make();
        if (!dynamic_cast<const ScheduledScript*>(instance.get())) continue;
        for (const std::string& fn : unregistered(*cls, *instance))
            problems.push_back("scripts: " + cls->name + ": schedules " + fn +
                               ", which is not one of its registered operations");
    }
    return problems;
}

std::vector<std::string> ScheduledOps::unregistered(const ComponentClass& cls, const Component& instance) {
    std::vector<std::string> out;
    // A use noted for a base class also matches instances of derived classes, and is then checked
    // against the derived class's operations.
    for (const Use& use : uses())
        if (use.ownerIs(instance) && !use.registered(cls)) out.push_back(use.function);
    return out;
}

const OperationInfo* ScheduledOps::resolve(const ComponentClass& cls, const OperationInfo* byFunction,
                                           std::string_view function) {
    if (byFunction) return byFunction;
    // "&woolly::Level5::FailHere" is cut after its last "::", leaving "FailHere"; a name without
    // "::" is compared whole.
    const auto cut = function.rfind("::");
    const std::string_view shortName = cut == std::string_view::npos ? function : function.substr(cut + 2);
    for (const OperationInfo& op : cls.operations)
        if (op.name == shortName) return &op;
    return nullptr;
}

std::string ScheduledOps::functionNameIn(std::string_view prettyName) {
    const auto at = prettyName.find("Op = ");
    if (at == std::string_view::npos) return std::string(prettyName);
    const auto from = at + 5;
    // The name ends at "]", or at ";" when more template parameters follow; with neither, the rest
    // of the text is taken.
    const auto to = prettyName.find_first_of(";]", from);
    return std::string(prettyName.substr(from, to == std::string_view::npos ? to : to - from));
}

} // namespace woolly
