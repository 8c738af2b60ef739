#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <cstdint>
#include <string>

namespace woolly {

class GameObject;
class SkeletalAnimation;

// The snake of level 14. It waits off the road until the sheep comes within reach, then
// slides in from the right ("running") until it lies at its place (the local origin), hisses
// once and waits ("idle"). A wrong choice at the last stop makes it strike ("FIGHT").
class SnakeControll : public Script {
  public:
    Ref<GameObject> snake;
    Ref<GameObject> sheep;
    AudioClipRef aClip;
    bool LoopOnce = false;

    // One step below 12.8 in single precision.
    static constexpr float reach = 12.799999f;
    static constexpr float slideStep = 0.075f;
    static constexpr float playbackSpeed = 0.5f;

    void SnakeBehave(std::int32_t AnimIndex, const std::string& clipName);

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    SkeletalAnimation* sAnim() const;
};

} // namespace woolly
