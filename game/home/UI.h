#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace woolly {

// The one interface object that lives across scenes; its third child is hidden on the home
// screen. A second copy removes itself.
class UI : public Script {
  public:
    static Ref<UI> instance;

  protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
};

} // namespace woolly
