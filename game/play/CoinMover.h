#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <cstdint>

namespace woolly {

class GameObject;

// One flying coin of a payout: starts at `target`, flies to its parent (the coin counter's
// place) and adds `val` to the balance when it lands.
class CoinMover : public Script {
  public:
    Ref<GameObject> target;
    std::int32_t val = 5;

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    bool landed_ = false;
};

} // namespace woolly
