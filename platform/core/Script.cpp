/*
 * Gives scripts their timer calls, turning delays into absolute game times and filing the work
 * with the scheduler under the script that keeper() returns. This script is passed along as the
 * runner, so a due call comes back to its own invokeOperation, which finds the operation by name.
 * Routines differ: their first step runs at once, and they reach the scheduler if that step asks
 * for a wait.
 */
#include "platform/core/Script.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace woolly {

namespace {
std::shared_ptr<Script> selfOf(Script& s) {
    return std::static_pointer_cast<Script>(s.shared_from_this());
}
} // namespace

void Script::callLater(std::string_view operation, double delay) {
    engine().scheduler().callLater(keeper(), operation, engine().clock().time() + delay, *this);
}

void Script::callRepeating(std::string_view operation, double firstDelay, double interval) {
    engine().scheduler().callRepeating(keeper(), operation, engine().clock().time() + firstDelay, interval,
                                       *this);
}

void Script::cancelCall(std::string_view operation) {
    // Calls are matched by keeper and name, so scripts that share a keeper also cancel each
    // other's calls of the same name.
    engine().scheduler().cancel(keeper(), operation);
}
void Script::cancelAllCalls() {
    engine().scheduler().cancelAll(keeper());
}
bool Script::isCallPending(std::string_view operation) const {
    return object().engine().scheduler().isPending(keeper(), operation);
}

void Script::startRoutine(std::unique_ptr<Routine> routine) {
    Script& owner = keeper();
    // Nothing runs, not even the first step, when the routine is null or the keeper is inactive.
    if (!routine || !owner.object().activeInHierarchy()) return;
    // Both scripts are held until the function returns, since the first step may release the last
    // other reference to them.
    auto keep = selfOf(*this);
    auto keepOwner = selfOf(owner);
    if (engine().trace().traceCalls())
        engine().trace().write(
            "call",
            {{"object", owner.object().name()}, {"script", owner.className()}, {"op", routine->name()}});
    auto wait = routine->resume();
    if (!wait) return;
    // The wait counts from the current time here; later steps count from the time the previous one
    // was due.
    engine().scheduler().addRoutine(owner, std::move(routine), engine().clock().time() + *wait);
}

void Script::startRoutine(std::string name, StepRoutine::StepFn fn) {
    startRoutine(std::make_unique<StepRoutine>(std::move(name), std::move(fn)));
}

void Script::stopAllRoutines() {
    engine().scheduler().dropRoutines(keeper());
}

bool Script::invokeOperation(std::string_view operation) {
    // The name is looked up when the call runs, in the class of this instance. An unknown name
    // gives a warning and false.
    const OperationInfo* op = componentClass() ? componentClass()->operation(operation) : nullptr;
    if (!op) {
        engine().warn(className() + " on \"" + object().name() + "\" has no operation \"" +
                      std::string(operation) + "\"");
        return false;
    }
    // Keeps the script alive while its operation runs, even if the operation drops the other
    // references to it.
    auto keep = selfOf(*this);
    op->call(*this, nullptr);
    return true;
}

} // namespace woolly
