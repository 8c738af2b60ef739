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

    // Ends the flight where the coin is: returns the coins it had still to add (0 once it has
    // landed) and destroys it. For a payout whose pop-up went away.
    std::int32_t settle();

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    bool landed_ = false;
};

} // namespace woolly
