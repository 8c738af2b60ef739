#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace woolly {

class ComponentRegistry;
class GameObject;

// Tells the player, once a run, that progress cannot be saved on this device (the preference
// store could not be opened for writing, or the disk refuses writes): a pop-up over every
// scene, in the look of the game's other pop-ups, closed by its OK button. Lives across scene
// loads with its canvas.
class SaveAlert : public Script {
  public:
    static void bind(ComponentRegistry& registry);

    Ref<GameObject> Pop; // the pop-up, hidden until needed

    void OnOk();

  protected:
    void onFrame() override;

  private:
    bool told_ = false;
};

} // namespace woolly
