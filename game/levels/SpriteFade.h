#pragma once

namespace woolly {

class SpriteRenderer;

// Fades a sprite out: each step takes 0.02 (or `maxStep`) off its alpha, exactly 0 once
// within that, and tints it white with that alpha.
class SpriteFade {
  public:
    // Returns the new alpha.
    static float step(SpriteRenderer& sprite, float maxStep = rate);

    static constexpr float rate = 0.02f;
};

} // namespace woolly
