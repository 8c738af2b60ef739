#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <vector>

namespace woolly {

class GameObject;

// Moves background layers against the camera so that deeper layers scroll slower (a layer's
// rate is minus its z), and carries the option-tap handler of the choice bubble.
class PlatformMover : public Script {
  public:
    bool CanMove = true;
    std::vector<Ref<GameObject>> backgrounds;
    std::vector<float> parallaxscales;
    float Smoothing = 1;
    Ref<GameObject> cam;
    Vec3 PreviousCampos{};

    // Bound to every option button: activates the chosen option's object.
    void ChooseAction(Ref<GameObject> ObjToEnable);

  protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFixedStep() override;
};

} // namespace woolly
