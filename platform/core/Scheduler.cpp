/*
 * Holds delayed calls, routines and engine timers in three tables and runs what is due in that
 * order, once per sweep. Entries draw their sequence numbers from one shared counter, and a sweep
 * takes just the numbers below the counter's value at its start, so work added meanwhile waits.
 * Cancelling marks an entry instead of erasing it, and the sweep removes marked entries after
 * running the group they belong to. Owners are held weakly, so a pending entry does not keep a
 * script alive.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/Engine.h"
#include "platform/core/Script.h"

#include <algorithm>

namespace woolly {

namespace {
// Absorbs rounding in summed times: a call due at 0.30000000000000004 still runs in a sweep at
// 0.3.
constexpr double kTimeEpsilon = 1e-9;
// The script must already be held by a shared_ptr, or shared_from_this throws.
std::weak_ptr<Script> weakOf(Script& s) {
    return std::static_pointer_cast<Script>(s.shared_from_this());
}
} // namespace

void Scheduler::callLater(Script& owner, std::string_view op, double due) {
    calls_.push_back({weakOf(owner), &owner, std::string(op), due, -1.0, nextSeq_++, false, {}, false});
}

void Scheduler::callLater(Script& owner, std::string_view op, double due, Script& runner) {
    callLater(owner, op, due);
    if (&runner != &owner) {
        calls_.back().runner = weakOf(runner);
        // Tells a runner that has since gone from a call that never had a separate one; the weak
        // pointer locks to null in both cases.
        calls_.back().separateRunner = true;
    }
}

void Scheduler::callRepeating(Script& owner, std::string_view op, double due, double interval) {
    // A non-positive interval would repeat forever inside one sweep; it runs once a frame.
    calls_.push_back(
        {weakOf(owner), &owner, std::string(op), due, std::max(interval, 0.0), nextSeq_++, false, {}, false});
}

void Scheduler::callRepeating(Script& owner, std::string_view op, double due, double interval,
                              Script& runner) {
    callRepeating(owner, op, due, interval);
    if (&runner != &owner) {
        calls_.back().runner = weakOf(runner);
        calls_.back().separateRunner = true;
    }
}

void Scheduler::cancel(const Script& owner, std::string_view op) {
    // Matches by owner and name, so it cancels all calls filed under that pair, whichever script
    // was to run them. pendingCount still includes them until a sweep removes them.
    for (auto& c : calls_)
        if (c.ownerRaw == &owner && c.op == op) c.cancelled = true;
}

void Scheduler::cancelAll(const Script& owner) {
    for (auto& c : calls_)
        if (c.ownerRaw == &owner) c.cancelled = true;
}

// A one-shot call is marked before it runs, so its own operation sees it as no longer pending; a
// repeating call still counts.
bool Scheduler::isPending(const Script& owner, std::string_view op) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.cancelled && c.ownerRaw == &owner && c.op == op; });
}

void Scheduler::addRoutine(Script& owner, std::unique_ptr<Routine> routine, double due) {
    routines_.push_back({weakOf(owner), &owner, std::move(routine), due, nextSeq_++});
}

void Scheduler::dropRoutines(const Script& owner) {
    for (auto& r : routines_)
        if (r.ownerRaw == &owner) r.dropped = true;
}

void Scheduler::dropOwner(const Script& owner) {
    cancelAll(owner);
    dropRoutines(owner);
}

// These timers have no owner, so dropOwner does not reach them.
void Scheduler::callEngine(double due, std::function<void()> fn) {
    engineCalls_.push_back({due, nextSeq_++, std::move(fn)});
}

void Scheduler::clear() {
    // The sequence counter is not reset, so a number collected by a running sweep cannot match an
    // entry added after the clear.
    calls_.clear();
    routines_.clear();
    engineCalls_.clear();
}

void Scheduler::sweep(double now) {
    // An operation that triggers another sweep returns here, so due work is not run from inside
    // itself.
    if (sweeping_) return;
    sweeping_ = true;
    const std::uint64_t sweepStart = nextSeq_;
    Trace& trace = engine_.trace();

    // Delayed calls, in the order they were scheduled. Entries are looked up by sequence
    // number each time, because a call may schedule or cancel others.
    std::vector<std::uint64_t> due;
    // Numbers are collected in table order. A repeating call gets a new number on each run but
    // keeps its slot, so it stays ahead of calls first scheduled after it.
    for (auto& c : calls_)
        if (!c.cancelled && c.seq < sweepStart && c.due <= now + kTimeEpsilon) due.push_back(c.seq);
    for (std::uint64_t seq : due) {
        auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.seq == seq; });
        if (it == calls_.end() || it->cancelled) continue;
        std::shared_ptr<Script> owner = it->owner.lock();
        // The call is discarded, not postponed, if its owner is gone, not yet created or
        // destroyed. An inactive owner does not stop it.
        if (!owner || !owner->created() || owner->destroyed()) {
            it->cancelled = true;
            continue;
        }
        // Copied because the operation may add calls, and the growing table would invalidate the
        // iterator.
        const std::string op = it->op;
        std::shared_ptr<Script> runner = it->separateRunner ? it->runner.lock() : owner;
        if (!runner || runner->destroyed()) {
            it->cancelled = true;
            continue;
        }
        // Re-arming comes before the operation runs, so the operation can cancel its own
        // repetition. The new time counts from the old due time: with interval 0.5, a call due at
        // 1.0 but swept at 2.2 is next due at 1.5, and so catches up by one run per sweep. A zero
        // interval moves to just after now instead.
        if (it->interval >= 0) {
            it->due += it->interval;
            if (it->due <= now + kTimeEpsilon && it->interval <= 0) it->due = now + 1e-6;
            it->seq = nextSeq_++; // re-armed: it waits for the next sweep
        } else {
            it->cancelled = true;
        }
        if (trace.traceCalls())
            trace.write("call",
                        {{"object", owner->object().name()}, {"script", owner->className()}, {"op", op}});
        runner->invokeOperation(op);
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }),
                 calls_.end());

    // Routine steps.
    std::vector<std::uint64_t> dueRoutines;
    for (auto& r : routines_)
        if (!r.dropped && r.seq < sweepStart && r.due <= now + kTimeEpsilon) dueRoutines.push_back(r.seq);
    for (std::uint64_t seq : dueRoutines) {
        auto it = std::find_if(routines_.begin(), routines_.end(),
                               [&](const RoutineEntry& r) { return r.seq == seq; });
        if (it == routines_.end() || it->dropped) continue;
        std::shared_ptr<Script> owner = it->owner.lock();
        // Unlike a delayed call, a routine ends here if its owner is inactive.
        if (!owner || owner->destroyed() || !owner->object().activeInHierarchy()) {
            it->dropped = true;
            continue;
        }
        if (trace.traceCalls())
            trace.write("call", {{"object", owner->object().name()},
                                 {"script", owner->className()},
                                 {"op", it->routine->name()}});
        // The step may start routines (growing the table), so hold the routine while it runs.
        std::unique_ptr<Routine> routine = std::move(it->routine);
        // Read before the step runs, because the step may grow the table and invalidate the
        // iterator. A step due at 1.00 that waits 0.07 is next due at 1.07, even if this sweep
        // came at 1.02.
        const double dueWas = it->due;
        it->dropped = true;
        std::optional<double> wait = routine->resume();
        if (wait && !owner->destroyed() && owner->object().activeInHierarchy()) {
            // The next step is due a wait after this one was due, so steps keep their rhythm
            // (20 coins 0.07 s apart take 1.4 s), never twice in one sweep. It keeps its place
            // in the start order: re-added with its old sequence number.
            const double next = std::max(dueWas + *wait, now + 1e-6);
            routines_.push_back({owner, owner.get(), std::move(routine), next, seq});
        }
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return r.dropped; }),
        routines_.end());
    // Continued routines were appended at the end, so sorting restores the start order. If routine
    // 4 ran and routine 7 was not due, 4 would otherwise stay behind 7.
    std::stable_sort(routines_.begin(), routines_.end(),
                     [](const RoutineEntry& a, const RoutineEntry& b) { return a.seq < b.seq; });

    // Engine timers (delayed destructions).
    std::vector<EngineCall> ready;
    // Due timers are moved out before any of them runs, because a timer function may add another
    // and change the table during the loop. They run in the order they were added, not by due
    // time.
    for (auto it = engineCalls_.begin(); it != engineCalls_.end();) {
        if (it->seq < sweepStart && it->due <= now + kTimeEpsilon) {
            ready.push_back(std::move(*it));
            it = engineCalls_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& call : ready)
        call.fn();
    sweeping_ = false;
}

} // namespace woolly
