/*
 * Builds the choice panels of a level inside the choice bubble when the scene's object is created,
 * and destroys them with it. Each stop's options are gathered first, then a panel is made for them
 * and each option is wired to the button in its slot. The references kept in made_ tie the two
 * ends together.
 */
#include "game/play/ChoicePanels.h"

#include "game/levels/ChoiceOption.h"
#include "game/play/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <memory>

namespace woolly {

namespace {

// The options of a stop: the objects below it that carry a ChoiceOption, in the order found.
void collectOptions(GameObject& obj, std::vector<ChoiceOption*>& out) {
    // Depth first, a parent before its children, so an option nested inside another is found too.
    for (std::size_t i = 0; i < obj.childCount(); ++i) {
        GameObject& child = *obj.childAt(i);
        if (auto* option = child.get<ChoiceOption>()) out.push_back(option);
        collectOptions(child, out);
    }
}

} // namespace

void ChoicePanels::onCreate() {
    auto managers = engine().findAllByType<GameManager>();
    if (managers.empty()) {
        engine().warn("ChoicePanels: no GameManager to hold the panels");
        return;
    }
    // The holder is reached by position, not by name: child 0 of the manager, its child 0, then
    // child 3. Reordering the bubble's children breaks this path.
    GameObject* bubble = managers.front()->object().childAt(0);
    GameObject* body = bubble ? bubble->childAt(0) : nullptr;
    GameObject* holder = body ? body->childAt(3) : nullptr;
    if (!holder) {
        engine().warn("ChoicePanels: the choice bubble has no panel holder");
        return;
    }
    GameObject* stops = engine().tryFindByTag("Level");
    if (!stops) {
        engine().warn("ChoicePanels: no object tagged \"Level\" before it holds the stops");
        return;
    }
    for (std::size_t s = 0; s < stops->childCount(); ++s) {
        GameObject& stop = *stops->childAt(s);
        std::vector<ChoiceOption*> options;
        collectOptions(stop, options);
        // A stop without options gets no panel.
        if (options.empty()) continue;
        // The panel prefab's root is inactive: nothing of it starts until the bubble shows it.
        GameObject* panel = engine().instantiate("UI/OptionPanel", holder);
        if (!panel) return;
        panel->setName(stop.name());
        // Recorded before the buttons are wired, so onDestroy can reach the panel whatever happens
        // to its options.
        made_.push_back(panel->ref());
        for (ChoiceOption* option : options) {
            GameObject* slot = panel->childAt(static_cast<std::size_t>(option->Slot));
            auto* button = slot ? slot->get<Button>() : nullptr;
            if (!button) continue;
            // Without a picture of its own the option keeps the panel's ("OptionYes", "OptionNo").
            if (GameObject* picture = option->Picture.empty() ? nullptr : slot->findChild("Picture"))
                if (auto* image = picture->get<Image>()) image->setSprite(option->Picture);
            // The target, script and operation are bound by name; optionButton later reads the
            // option back out of this argument.
            CallBinding call;
            call.target = Mover;
            call.script = "PlatformMover";
            call.op = "ChooseAction";
            call.arg = std::make_shared<FieldValue>(FieldValue{option->object().ref()});
            button->addCall(std::move(call));
        }
    }
}

// The bubble outlives the scene, so panels left in it would still be there in the next level.
void ChoicePanels::onDestroy() {
    for (auto& panel : made_)
        if (GameObject* p = panel.get()) engine().destroy(p);
    made_.clear();
}

} // namespace woolly
