#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Component.h"

#include <cstdint>

namespace woolly {

// An option a decision stop offers (a child of the stop, inactive until chosen): the picture
// its button in the stop's choice panel shows and which of the panel's two buttons it is. The
// level's `ChoicePanels` makes each stop's panel from these.
//
// Which flag choosing it leads to is its level script's `IsRightOption` (the script on the
// option, or on the first part under it that carries one). Where that does not say it, the
// option's own `IsRightOption` here does: at a stop a watcher judges (its options carry no
// script) and at a stop whose script decides the outcome some other way
// (`outcomeNotByRightOption`).
class ChoiceOption : public Component {
  public:
    SpriteRef Picture;
    std::int32_t Slot = 0; // 0 the left button, 1 the right one
    bool IsRightOption = false;

    // Whether the option's level script's IsRightOption says which flag it leads to.
    bool scriptDecides() const;
    // Whether choosing it leads to the green flag: the `option` trace line's answer and the
    // option the runner's `choose right` picks.
    bool leadsToRight() const;
};

} // namespace woolly
