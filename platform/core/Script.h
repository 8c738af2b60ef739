#pragma once

#include "platform/core/Component.h"
#include "platform/core/Contact.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <string_view>

namespace woolly {

// Game behaviour attached to a scene object. The engine drives it through the hooks below;
// delayed calls name its operations, which its class registers by name.
class Script : public Component {
  public:
    bool isScript() const override { return true; }
    bool started() const { return started_; }

    // Delayed calls of this script's registered operations.
    void callLater(std::string_view operation, double delay);
    void callRepeating(std::string_view operation, double firstDelay, double interval);
    void cancelCall(std::string_view operation);
    void cancelAllCalls();
    bool isCallPending(std::string_view operation) const;

    // Runs the routine's first step now; later steps after the waits it asks for. The routine
    // dies when this script's object is deactivated or destroyed.
    void startRoutine(std::unique_ptr<Routine> routine);
    void startRoutine(std::string name, StepRoutine::StepFn fn);
    void stopAllRoutines();

    // Runs a registered operation now (delayed calls and button bindings end up here).
    // Returns false, with a warn line, when the class has no such operation.
    bool invokeOperation(std::string_view operation);

  protected:
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onFixedStep() {}
    virtual void onTriggerContact(const Contact&) {}

    // The script of this object that keeps this one's delayed calls and routines, when this
    // one is a part of it: they are filed under that script (traced with its name, cancelled
    // with its calls) and run here. None: this script keeps its own.
    virtual Script* callKeeper() const { return nullptr; }

  private:
    Script& keeper() { return callKeeper() ? *callKeeper() : *this; }
    const Script& keeper() const { return callKeeper() ? *callKeeper() : *this; }

    friend class Engine;
    bool started_ = false;
    bool queuedForStart_ = false;
};

} // namespace woolly
