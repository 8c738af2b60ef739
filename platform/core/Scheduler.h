#pragma once

#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

class Script;
class Engine;

// The one timer table: delayed calls by operation name and waiting routines, keyed by the
// script that owns them, swept once per frame. Calls scheduled during a sweep wait for the
// next one. A deactivated owner keeps its delayed calls but loses its routines; a destroyed
// owner loses both.
class Scheduler {
  public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}

    // `runner` runs the call when it is due: the owner, or a part of it that files its calls
    // with the owner (Script::callKeeper).
    void callLater(Script& owner, std::string_view op, double due);
    void callLater(Script& owner, std::string_view op, double due, Script& runner);
    void callRepeating(Script& owner, std::string_view op, double due, double interval);
    void callRepeating(Script& owner, std::string_view op, double due, double interval, Script& runner);
    void cancel(const Script& owner, std::string_view op);
    void cancelAll(const Script& owner);
    bool isPending(const Script& owner, std::string_view op) const;

    void addRoutine(Script& owner, std::unique_ptr<Routine> routine, double due);
    void dropRoutines(const Script& owner);
    void dropOwner(const Script& owner);

    // A timer of the engine itself (a delayed destruction), run in the same sweep.
    void callEngine(double due, std::function<void()> fn);

    // Runs everything due at `now` that was scheduled before this sweep began: calls in the
    // order they were scheduled, then routine steps in the order they were started.
    void sweep(double now);
    void clear();
    std::size_t pendingCount() const { return calls_.size() + routines_.size() + engineCalls_.size(); }

  private:
    struct Call {
        std::weak_ptr<Script> owner;
        const Script* ownerRaw;
        std::string op;
        double due;
        double interval; // < 0: once
        std::uint64_t seq;
        bool cancelled = false;
        std::weak_ptr<Script> runner; // when it is not the owner
        bool separateRunner = false;
    };
    struct RoutineEntry {
        std::weak_ptr<Script> owner;
        const Script* ownerRaw;
        std::unique_ptr<Routine> routine;
        double due;
        std::uint64_t seq;
        bool dropped = false;
    };
    struct EngineCall {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
    };

    Engine& engine_;
    std::vector<Call> calls_;
    std::vector<RoutineEntry> routines_;
    std::vector<EngineCall> engineCalls_;
    std::uint64_t nextSeq_ = 1;
    bool sweeping_ = false;
};

} // namespace woolly
