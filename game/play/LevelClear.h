#pragma once

#include "game/play/LevelFlowPart.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace woolly {

class ComponentRegistry;
class GameObject;

// The clear of a level: the jump, the saved progress, the clear pop-up with its coin reward
// and multiplier, the double reward paid by a rewarded video, and the payout of coins as
// twenty flying coins with the follow-up that moves on.
class LevelClear : public LevelFlowPart {
  public:
    static void bind(ComponentRegistry& registry);

    void OnLevelClear();
    void ClearWait();
    void GetMultipliedReward();
    void AfterRewardAdOfDoubleCoin();
    void OnVideoStart();
    void SpawnCoins(std::int32_t cInt);
    // The double-reward button live again (on the clear pop-up and back from the gift).
    void offerDoubleReward();

  private:
    // One payout of flying coins: the pop-up it belongs to and the coins it has made.
    struct Payout {
        Ref<GameObject> popup;
        bool watched = false;
        std::optional<std::int32_t> coinValue; // of the last coin made
        std::vector<Ref<GameObject>> coins;
    };

    // Everything a clear writes to the store, together.
    void saveClear();
    // Ends a payout whose pop-up went away: the coins in flight and the `unmade` ones not yet
    // made are added to the balance in one write.
    void settle(const Payout& payout, int unmade);
    void followUp(std::int32_t cInt);
};

} // namespace woolly
