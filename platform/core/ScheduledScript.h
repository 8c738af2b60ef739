#pragma once

#include "platform/core/ScheduledOps.h"
#include "platform/core/Script.h"

#include <string>

namespace woolly {

// A script that names its delayed calls by member function, never by a string: the level
// scripts and the parts of the level flow. `later<&Level5::FailHere>(0.1)`,
// `repeating<&Level5::partiManage>(0.5, 0.5)`, `cancel<&Level5::partiManage>()` and
// `routine<&LevelClear::SpawnCoins>(steps)` go out under the name the class registered for
// the function (so the trace and `--trace-calls` show the game's operation names), and a
// function the class did not register is found when the game starts (ScheduledOps::check).
class ScheduledScript : public Script {
  protected:
    template <auto Op> void later(double delay) { callLater(nameOf<Op>(), delay); }
    template <auto Op> void repeating(double firstDelay, double interval) {
        callRepeating(nameOf<Op>(), firstDelay, interval);
    }
    template <auto Op> void cancel() { cancelCall(nameOf<Op>()); }
    template <auto Op> void routine(StepRoutine::StepFn fn) { startRoutine(nameOf<Op>(), std::move(fn)); }

  private:
    // Scheduling goes through the forms above only.
    using Script::callLater;
    using Script::callRepeating;
    using Script::cancelCall;
    using Script::startRoutine;

    template <auto Op> std::string nameOf() const {
        const std::string& function = ScheduledOps::all()[detail::ScheduledOpNote<Op>::index].function;
        const OperationInfo* op =
            componentClass()
                ? ScheduledOps::resolve(*componentClass(), componentClass()->operationFor(Op), function)
                : nullptr;
        // Unregistered, the call goes out under the function's own name and warns when due;
        // ScheduledOps::check has already reported it.
        return op ? op->name : function;
    }
};

} // namespace woolly
