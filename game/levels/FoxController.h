#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <cstdint>
#include <string>

namespace woolly {

class SoundManager;

// The fox of level 7. It walks in from the right until it reaches its place (local x 0),
// roars there if the sheep is on its left (facing it) and stands idle. When the sheep already
// stands past its place (a continue at a later stop) it stays away instead.
class FoxController : public Script {
  public:
    Ref<SoundManager> sManager;
    AudioClipRef foxRoar;
    bool LoopOnce = false;

    static constexpr float walkStep = 0.08f; // per frame
    static constexpr float roarVolume = 0.35f;

    void BehaveSelf(std::int32_t track, const std::string& animation);

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    void arrive();
};

} // namespace woolly
