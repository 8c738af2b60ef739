#pragma once

#include "game/play/LevelFlowPart.h"

#include <string>
#include <vector>

namespace woolly {

class ComponentRegistry;

// The gift meter on the clear pop-up (a quarter per clear) and the gift pop-up that a full
// meter opens: the box opened by a rewarded video hands out a gift sheep or 500 coins, or the
// gift is declined.
class GiftBox : public LevelFlowPart {
  public:
    static void bind(ComponentRegistry& registry);

    // The meter of the shown clear pop-up is on its way to full: the gift pop-up is about to
    // open, and the clear's payout waits for it.
    bool opensFirst() const;
    void EnableNoneedWait();
    void OpenBox();
    void AfterRewardOfOpenBox();
    void EnableGift();
    void GiftDisableWait();
    void NoNeedGift();

  protected:
    // The gift meter's step, every frame while the clear pop-up of a bound level is shown.
    void onFrame() override;

  private:
    void meterStep();
    void openGiftPop();
    // Everything a gift sheep writes to the store, together; `given` is the new "SheepGift".
    void saveGiftSheep(int given);
    // The meter and its twin at 0 (the stored "GiftFill" is the caller's business).
    void emptyMeter();
    // The gift pop-up gives way to the clear pop-up with its double-reward button live again.
    void backToClearPop();
    // The pop-up's line under its ribbon: what the box may hold, then what it held (the sheep
    // by its name, or the coins).
    void showHint(const char* key, std::vector<std::string> args);
};

} // namespace woolly
