/*
 * Queues pointer events until they are taken, and turns a back-key release into a flag renewed at
 * each input step.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"

namespace woolly {

Input& Input::of(Engine& engine) {
    if (auto* in = engine.system<Input>()) return *in;
    return *engine.addSystem(std::make_unique<Input>());
}

std::vector<PointerEvent> Input::takePointerEvents() {
    std::vector<PointerEvent> out;
    out.swap(pending_);
    return out;
}

void Input::input(Engine&) {
    // Copying before clearing makes the flag last one step; several releases between two steps
    // count as one.
    backReleased_ = backPending_;
    backPending_ = false;
}

} // namespace woolly
