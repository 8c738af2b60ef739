#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <vector>

namespace woolly {

class GameObject;

// Makes a level scene's choice panels, one `UI/OptionPanel` per decision stop, from the
// options of its stops: each option (`ChoiceOption`) puts its picture on its button, and the
// button calls `PlatformMover.ChooseAction` on `Mover` with the option. The panels go into the
// panel holder of the choice bubble (which lives across scenes with the GameManager), named
// with their stop's phase, and they go when the scene goes. The stops are the children of the
// object tagged "Level", which comes before this one in the scene.
class ChoicePanels : public Script {
  public:
    Ref<GameObject> Mover; // the object carrying the PlatformMover the buttons call

  protected:
    void onCreate() override;
    void onDestroy() override;

  private:
    std::vector<Ref<GameObject>> made_;
};

} // namespace woolly
