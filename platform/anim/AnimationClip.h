#pragma once

#include "platform/anim/AnimationCurve.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace woolly {

// What a curve drives on its object: local position, local rotation (degrees), local scale
// ("scale" sets x and y together), the active flag (on at 0.5 and above, never blended), and
// a channel of the colour of the object's sprite or image.
enum class AnimatedProperty {
    PositionX,
    PositionY,
    Rotation,
    ScaleX,
    ScaleY,
    Scale,
    Active,
    ColorR,
    ColorG,
    ColorB,
    ColorA
};

bool propertyFromName(const std::string& name, AnimatedProperty* out);

struct ClipCurve {
    std::string path; // "" for the animator's own object, else "Child/Grandchild"
    AnimatedProperty property = AnimatedProperty::PositionX;
    AnimationCurve curve;
};

// A keyframe clip, as stored in assets/anims/NAME.json:
//   {"loop": true, "length": 1.0,
//    "curves": [{"path": "Blade", "property": "rotation",
//                "keys": [[0, 0], [0.3, -80, "easeIn"], {"time": 1, "value": 0, "ease": "smooth"}]}]}
// A key is [time, value] or [time, value, ease], or an object with those names; the ease
// shapes the way to the next key (linear when not given). "length" defaults to the last key.
class AnimationClip {
  public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<ClipCurve> curves;

    // nullptr with `error` set to "LOCATION: what" (a JSON pointer into the document).
    static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& doc, const std::string& name,
                                                   std::string* error);
};

} // namespace woolly
