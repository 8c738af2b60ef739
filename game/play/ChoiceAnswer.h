#pragma once

#include "platform/core/Component.h"

namespace woolly {

// Marks an option button of the choice bubble with the flag its option leads to, for the
// `option` trace line and the runner's `choose right` / `choose wrong`.
class ChoiceAnswer : public Component {
  public:
    bool Right = false;
};

} // namespace woolly
