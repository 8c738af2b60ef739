#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/skeletal/SkeletalAnimation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace woolly {

class ComponentRegistry;

// Plays the sheep's animations one after another, every `Interval` seconds, the way the level
// play sets them: all tracks cleared, the animation on the track its number names ("4-running
// sheep" on track 3), looping, then the playback speed. Logs "NAME plays ANIMATION" after each.
class TestSheepDriver : public Script {
  public:
    static void bind(ComponentRegistry& registry);

    Ref<SkeletalAnimation> Sheep;
    std::vector<std::string> Names;
    std::vector<float> Speeds; // one per name; missing ones are 1
    float Interval = 0.5f;
    // Whether the operation writes its `anim` line itself before it logs; if not, the line
    // comes at the end of the phase.
    bool Flush = true;

    void PlayNext();

  protected:
    void onFirstFrame() override;

  private:
    std::size_t next_ = 0;
};

} // namespace woolly
