#pragma once

#include "platform/audio/ClipRecipe.h"

#include <vector>

namespace woolly {

// Turns a clip recipe into sound: mono samples at the recipe's rate, exactly
// `recipe.frameCount()` long, scaled so that the loudest sample reaches the recipe's peak
// (so never beyond [-1, 1]). The same recipe always gives the same samples.
class ClipSynthesizer {
  public:
    static std::vector<float> render(const ClipRecipe& recipe);

    // The level of an envelope `t` seconds into a sound that is held for `held` seconds.
    static float envelopeLevel(const Envelope& env, float t, float held);
};

} // namespace woolly
