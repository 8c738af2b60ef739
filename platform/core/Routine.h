#pragma once

#include <functional>
#include <optional>
#include <string>

namespace woolly {

// A waiting routine: an operation in steps. Each resume runs one step and says how long to
// wait before the next one (in seconds of game time), or that the routine is finished.
class Routine {
  public:
    virtual ~Routine() = default;
    virtual std::optional<double> resume() = 0;
    virtual const std::string& name() const = 0;
};

// A routine written as one function that is called once per step; `step` counts from 0.
class StepRoutine final : public Routine {
  public:
    using StepFn = std::function<std::optional<double>(int step)>;
    StepRoutine(std::string name, StepFn fn) : name_(std::move(name)), fn_(std::move(fn)) {}
    std::optional<double> resume() override { return fn_(step_++); }
    const std::string& name() const override { return name_; }

  private:
    std::string name_;
    StepFn fn_;
    int step_ = 0;
};

} // namespace woolly
