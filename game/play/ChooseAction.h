#pragma once

namespace woolly {

class Engine;

// Taps the option of the shown choice panel that leads to the right (or the wrong) flag; false
// when no panel is shown or none of its options does.
bool chooseOption(Engine& engine, bool right);

} // namespace woolly
