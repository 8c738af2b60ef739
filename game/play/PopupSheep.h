#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <cstdint>
#include <string>

namespace woolly {

class SkeletalAnimation;

// The sheep figure of the clear and fail pop-ups: a random happy or angry animation, worn by
// the sheep the player walks with.
class PopupSheep : public Script {
  public:
    bool OnClearPop = false;
    Ref<SkeletalAnimation> sAnim;

    void OnClear();
    void OnFail();
    void BehaveSheepTo(std::int32_t track, const std::string& name);

  protected:
    void onEnable() override;
    void onFirstFrame() override;

  private:
    void wearCurrentSheep();
};

} // namespace woolly
