#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/core/ScheduledScript.h"

#include <cstdint>
#include <string>

namespace woolly {

class GameObject;
class SkeletalAnimation;

// The man of level 12. Once the sheep comes within 6 units of this controller's object, he runs
// in from the right ("happy running", 0.08 a frame along his own axes) and stands "idle" at the
// controller's x, in the sheep's way, with a word. `ScaryMan` frightens him: "scary" at once,
// and 1.75 s later he flees ("scary running", 0.15 a frame) to `finalPos`; his arrival there
// clears the stop "12.2".
class ManController : public ScheduledScript {
  public:
    Ref<SkeletalAnimation> sAnim;
    Ref<GameObject> man;
    Ref<GameObject> finalPos;
    Ref<GameObject> sheep;
    bool LoopOnce = false;
    bool SideBool = false;
    bool la = false;
    bool lb = false;
    AudioClipRef manClip;
    AudioClipRef sadMan;

    static constexpr float seesSheep = 6;
    static constexpr float walkStep = 0.08f; // per frame
    static constexpr float fleeStep = 0.15f; // per frame
    static constexpr double scaredFor = 1.75;
    static constexpr float idleSpeed = 0.5f;

    void ScaryMan();
    void BehaveMan(std::int32_t AnimIndex, const std::string& clipName);
    void ScaryWait();
    void SideItMan();

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    void flee(GameObject& figure);
    void playClip(const AudioClipRef& clip, float volume);
};

} // namespace woolly
