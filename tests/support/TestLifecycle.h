#pragma once

#include "platform/core/Script.h"

#include <cstdint>
#include <string>

namespace woolly {

// Logs its own lifecycle steps, so that scenario scripts can check their order. On its first
// frame it may switch `Target` on after `ActivateAfter` seconds and load `NextScene` after
// `LoadAfter` seconds (when set).
class TestLifecycle : public Script {
  public:
    Ref<GameObject> Target;
    float ActivateAfter = -1;
    std::string NextScene;
    float LoadAfter = -1;
    bool LogFrames = false;

    void ActivateTarget();
    void LoadNext();

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    void note(const std::string& step);
    bool loggedFrame_ = false;
};

} // namespace woolly
