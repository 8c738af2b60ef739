#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace woolly {

// Scenery that leapfrogs 100 units ahead once the camera is 50 past it; in the splash scene
// it hands over to the home scene on its first frame.
class LayerManager : public Script {
  public:
    Ref<GameObject> cam;

  protected:
    void onFirstFrame() override;
    void onFrame() override;
};

} // namespace woolly
