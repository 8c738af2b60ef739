#pragma once

namespace woolly {

class Engine;
class GameObject;

// Taps the option of the shown choice panel that leads to the right (or the wrong) flag; false
// when no panel is shown or none of its options does.
bool chooseOption(Engine& engine, bool right);
// The button of the shown choice panel whose option leads to the right (or the wrong) flag
// (`ChoiceOption::leadsToRight`), or nullptr.
GameObject* optionButton(Engine& engine, bool right);

} // namespace woolly
