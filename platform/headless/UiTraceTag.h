#pragma once

#include "platform/core/Component.h"

#include <string>

namespace woolly {

class ComponentRegistry;

// Names a part of the UI for the headless trace: writes a `ui` line {name, shown} each time
// its object becomes shown or hidden (an object created shown counts as becoming shown).
class UiTraceTag : public Component {
  public:
    static void bind(ComponentRegistry& registry);

    std::string Name;

  protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace woolly
