#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace woolly {

class GameObject;

// A decision stop, named with its phase name ("10.1"): halts the walking sheep shortly before
// it, shows the stop's option group and the choice bubble with the stop's panel.
class StopAndAsk : public Script {
  public:
    Ref<GameObject> MainSheep;
    Ref<GameObject> ObjToEnable;
    float DistanceFloat = 7.15f;
    bool loopOnce = false;
    AudioClipRef LoopClip;

  protected:
    void onFrame() override;

  private:
    void halt(GameObject& sheep);
};

} // namespace woolly
