#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <cstdint>
#include <string>

namespace woolly {

class SoundManager;

// One sheep of the shop, named with its sheep's number: bought with coins, unlocked by
// videos or given by the gift box; an owned sheep can be selected to walk in the levels.
// Sets up the shared "Customise" panel for itself when it becomes the middle item.
class SelfController : public Script {
  public:
    Ref<GameObject> Customise;
    std::int32_t SelfAdValue = 5;
    std::int32_t SelfCoinValue = 100;
    bool IsAdBased = false;
    bool IsCoinBased = false;
    bool IsGiftBased = false;
    Ref<SoundManager> sManager;

    void CheckForAvailibility();
    void BuyFromCoin();
    void BuyFromAd();
    void SelectIt();
    void AlertOf(const std::string& Caption);

  protected:
    void onEnable() override;
    void onFirstFrame() override;

  private:
    std::string sheepKey() const;
    bool owned() const;
    void ownedPanel();
    // Shows exactly the panel child named `name`; when `wire` is set, its button's listeners
    // are replaced by `wire`.
    GameObject* showOnly(const std::string& name, void (SelfController::*wire)() = nullptr);
    void tap();
};

} // namespace woolly
