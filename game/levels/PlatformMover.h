#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <vector>

namespace woolly {

class GameObject;

// Moves background layers against the camera so that deeper layers scroll slower (a layer's
// rate is minus its z), and carries the option-tap handler of the choice bubble.
//
// In a level, the camera's travel counts from where the camera stands when the level starts
// from its beginning (SheepWalk::levelStartCamera), taken at the first step after the level
// set-up: so the set-up's snap of the camera onto the sheep moves the layers by their share of
// the way from there, which is nothing at a fresh start and the whole way to the stop after a
// continue, whether the set-up came before or after the layers' first frame.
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

  private:
    bool startTaken_ = false; // the level's camera start has been taken into PreviousCampos
};

} // namespace woolly
