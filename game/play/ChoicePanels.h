#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <vector>

namespace woolly {

class GameObject;

// A level scene's option panels, one per decision stop: at creation they move into the
// panel holder of the choice bubble (which lives across scenes with the GameManager), so that
// their buttons can be bound to the scene's option objects; they go when the scene goes.
class ChoicePanels : public Script {
  protected:
    void onCreate() override;
    void onDestroy() override;

  private:
    std::vector<Ref<GameObject>> moved_;
};

} // namespace woolly
