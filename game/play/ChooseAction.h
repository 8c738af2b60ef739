#pragma once

namespace woolly {

class Engine;
class HeadlessRunner;

// The runner's `choose right` / `choose wrong`: taps the option button of the shown choice
// panel whose option leads to that flag; with no panel shown, a tap that reaches nothing.
void installChooseAction(Engine& engine, HeadlessRunner& runner);
// Taps the option of the shown choice panel that leads to the right (or the wrong) flag; false
// when no panel is shown or none of its options does.
bool chooseOption(Engine& engine, bool right);

} // namespace woolly
