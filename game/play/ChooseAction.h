#pragma once

namespace woolly {

class Engine;
class HeadlessRunner;

// The runner's `choose right` / `choose wrong`: taps the option button of the shown choice
// panel whose option leads to that flag; with no panel shown, a tap that reaches nothing.
void installChooseAction(Engine& engine, HeadlessRunner& runner);

} // namespace woolly
