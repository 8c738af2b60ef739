#pragma once

#include "platform/core/Script.h"

#include <string>

namespace woolly {

// The face the sheep makes in an option's scene: scared, hurt or stuck. It sits on a part of
// the option object, so it starts when the option is chosen; `Delay` seconds later it puts a
// copy of the prefab `Expression` ("SheepExpression/Scared") on the sheep's bone `Bone`, where
// it follows every pose of the figure and stays until the scene ends. The copy's sprites draw
// over the figure's parts: their sorting orders count from just above its topmost part.
//
// It only draws: no delayed call, no animation set on the figure, no sound.
class SheepExpression : public Script {
  public:
    std::string Expression;
    float Delay = 0;
    std::string Bone = "head";

    // The copy put on the sheep, once it is there.
    GameObject* shown() const;

  protected:
    // With no delay the face is on at once, in the frame of the tap (a stop whose red flag
    // comes on the option's first frame shows it before the flag).
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;

  private:
    void putOn();

    double startedAt_ = 0;
    bool done_ = false;
    Ref<GameObject> shown_;
};

} // namespace woolly
