#pragma once

#include <cstdint>

namespace woolly {

class GameManager;

// The clear of a level: the jump, the saved progress, the clear pop-up with its coin reward
// and multiplier, the double reward paid by a rewarded video, and the payout of coins as
// twenty flying coins with the follow-up that moves on.
class LevelClear {
  public:
    explicit LevelClear(GameManager& gm) : gm_(gm) {}

    void OnLevelClear();
    void ClearWait();
    void GetMultipliedReward();
    void AfterRewardAdOfDoubleCoin();
    void OnVideoStart();
    void SpawnCoins(std::int32_t cInt);
    // The double-reward button live again (on the clear pop-up and back from the gift).
    void offerDoubleReward();

  private:
    // Everything a clear writes to the store, together.
    void saveClear();
    void followUp(std::int32_t cInt);

    GameManager& gm_;
};

} // namespace woolly
