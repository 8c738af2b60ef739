#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace woolly {

class GameObject;

// Plays keyframe clips on its object and the object's descendants, by the states of a
// controller. While enabled (and its object active) it advances every frame after the
// delayed calls; switched off it freezes where it is, and switched on again it goes on from
// there. Triggers move it along the controller's transitions; a trigger that no transition
// of the current state uses waits until one does (or until it is reset). Swapping the
// controller, or taking it away and giving it back, starts again from the default state.
class Animator : public Component {
  public:
    // A controller or clip in assets/anims, by name; read on the first frame it plays.
    std::string controllerName;
    float speed = 1;

    void setTrigger(const std::string& trigger);
    void resetTrigger(const std::string& trigger);
    void setController(std::shared_ptr<const AnimatorController> controller);
    // By name, as scene bindings and delayed calls can: "" takes the controller away.
    void useController(const std::string& name);
    std::shared_ptr<const AnimatorController> controller();
    // Jumps to a state, from its start.
    void play(const std::string& state);

    // The state playing, "" when none.
    const std::string& stateName() const;
    // Seconds into the state's clip (within the loop for a looping clip).
    float stateTime() const { return time_; }
    // A clip that plays once has reached its end and the state has nowhere to go.
    bool finished() const { return finished_; }

    // One frame: transitions, then time, then the pose. Called by the AnimationSystem.
    void advance(float dt);

  protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    void resolve();
    void enter(int state);
    void applyPose(const AnimationClip& clip, float time);
    // A curve's object: "" is this one, "A/B" a path below it, "@Name/A/B" a path below the
    // live object named Name (a clip that reaches into the scene around its object).
    GameObject* findTarget(const std::string& path);

    bool resolved_ = false;
    std::shared_ptr<const AnimatorController> controller_;
    int state_ = -1;
    float time_ = 0;
    bool finished_ = false;
    bool posed_ = false; // the end pose of a finished clip is in place
    std::vector<std::string> triggers_;
    const AnimationClip* boundClip_ = nullptr;
    std::vector<Ref<GameObject>> bound_; // per curve of boundClip_
};

} // namespace woolly
