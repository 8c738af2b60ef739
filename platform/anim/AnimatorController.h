#pragma once

#include "platform/anim/AnimationClip.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1;
    std::string next; // where a clip that plays once goes when it ends ("" = stay at its end)
};

// A named trigger moves the animator from a state (or from any state, "*") to another.
struct AnimatorTransition {
    std::string from;
    std::string trigger;
    std::string to;
};

// States that each play a clip, the state to start in, and the transitions that triggers
// fire. As stored in assets/anims/NAME.json:
//   {"default": "Idle",
//    "states": [{"name": "Idle", "clip": "Box/Idle"},
//               {"name": "Open", "clip": "Box/Open", "speed": 1, "next": "Opened"},
//               {"name": "Opened", "clip": {"curves": [...]}}],
//    "transitions": [{"from": "Idle", "trigger": "OpenBox", "to": "Open"}]}
// A state's clip is a clip name or a clip written in place.
class AnimatorController {
  public:
    using ClipSource =
        std::function<std::shared_ptr<const AnimationClip>(const std::string& name, std::string* error)>;

    std::string name;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    // Index of a state by name, or -1.
    int stateIndex(std::string_view stateName) const;

    // nullptr with `error` set to "LOCATION: what".
    static std::shared_ptr<AnimatorController> fromJson(const nlohmann::json& doc, const std::string& name,
                                                        const ClipSource& clips, std::string* error);
    // One state, named after the clip, that plays it.
    static std::shared_ptr<AnimatorController> playing(std::shared_ptr<const AnimationClip> clip);
};

} // namespace woolly
