#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

// Level 2, the heap of earth named "Dumb". The right option is cleared on its first frame;
// either option's tool digs on every contact with the heap: 0.3 s after a contact a dig
// completes, throws dirt and changes the heap's look; the wrong option fails at its third dig.
class Level2 : public LevelScript {
  public:
    SpriteRef firstDig;
    SpriteRef secondDig;
    AudioClipRef digClip;
    std::int32_t HitInt = 0;
    std::int32_t sInt = 0;

    static constexpr double digWait = 0.3;
    static constexpr std::int32_t loudDigs = 3;

    // The waiting routine of one contact: 0.3 s, then the dig on `ground`.
    void PartiWait(Ref<GameObject> ground);

  protected:
    void onFirstFrame() override;
    void onTriggerContact(const Contact& contact) override;

  private:
    void dig(GameObject* ground);
};

} // namespace woolly
