#pragma once

#include "platform/core/Script.h"

namespace woolly {

// The root of an expression the sheep makes (SheepExpression) while it is on the sheep: when
// the red flag turns the sheep angry (its brow, mouth and temper mark), the expression's child
// "Face" goes, so the angry face shows as it is; the rest (sweat, stars, plaster) stays.
class WornExpression : public Script {
  protected:
    void onFrame() override;

  private:
    bool faceGone_ = false;
};

} // namespace woolly
