/*
 * Deactivates the referenced object anew on every frame, so code that shows it is overruled at the
 * next onFrame.
 */
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace woolly {

// Keeps one object hidden.
class Other_UI : public Script {
  public:
    Ref<GameObject> Banner_ads;

  protected:
    void onFrame() override {
        if (GameObject* hidden = Banner_ads.get()) hidden->setActive(false);
    }
};

} // namespace woolly
