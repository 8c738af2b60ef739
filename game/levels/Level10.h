#pragma once

#include "game/levels/LevelScript.h"

namespace woolly {

class SkeletalAnimation;

// Level 10, the dog and the escape.
//
// At "10.1" the dog named "KavoDog" guards the road. With the right option (the option object
// named "RightObj", a bone) it runs in, barks once it stands, and walks to the bone; 1 s after it
// reaches it the stop clears. The wrong option sets it on the sheep: it attacks once and the
// stop fails at 1 s.
//
// Any other stop is the escape: the little sheep "SmallSheep" is stuck up on "PrisonEscape".
// The right option's keyframe animation starts once PrisonEscape is there, and 4 s later the
// little sheep hops down to the sheep's height and runs off; the stop clears 2 s after that.
// The wrong option makes a din (its effect and the barking of the alternation) and fails at 2 s.
class Level10 : public LevelScript {
  public:
    Ref<GameObject> KavoDog;
    Ref<SkeletalAnimation> sAnim;
    Ref<GameObject> sheep;
    AudioClipRef DogRoarClip;
    AudioClipRef dogFail;
    bool pBool = false;
    std::int32_t abc = 0;
    bool LoopOnce = false;
    Ref<GameObject> RightObj;
    bool a = false;
    bool c = false;
    bool d = false;
    Ref<GameObject> smallShip;

    static constexpr float dogSeesSheep = 5.6f;
    static constexpr float dogRunStep = 0.08f;
    static constexpr float dogWalkStep = 0.05f;
    static constexpr std::int32_t barks = 4;
    static constexpr float lambRunStep = 0.08f;
    static constexpr float lambDropStep = 0.12f;

    void partiManage();
    void Clearlevel();
    void SetSmaller();
    // The dog's animation: clears its tracks and loops `animation` on `track`; its dust (child
    // 0) flies on tracks 3 and 4 and stops on the others; on track 0 it plays once.
    void DogBehave(std::int32_t track, const std::string& animation);

  protected:
    void onFirstFrame() override;
    void onFrame() override;

  private:
    bool atTheDog() const;
    void dogStep(GameObject& dog);
    void escapeStep();
    void lambStep(GameObject& lamb, const GameObject& leader);
};

} // namespace woolly
