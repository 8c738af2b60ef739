#pragma once

namespace woolly {

class SpriteRenderer;

// Fades a sprite out: each step takes 0.02 off its alpha (exactly 0 once within 0.02) and
// tints it white with that alpha.
class SpriteFade {
  public:
    // Returns the new alpha.
    static float step(SpriteRenderer& sprite);

    static constexpr float rate = 0.02f;
};

} // namespace woolly
