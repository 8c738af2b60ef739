#pragma once

#include "platform/core/Math.h"

#include <string_view>

namespace woolly {

class GameObject;

// A short effect where a tool strikes: a copy of a named template, put at the striking
// object's position plus an offset (on the z = 0 plane), under that object's parent, gone
// 3.5 s later.
struct ImpactEffect {
    std::string_view templateName;
    Vec2 offset;

    // Returns the copy, or nullptr when the template is missing.
    GameObject* spawnAt(GameObject& striker) const;

    static constexpr double lifetime = 3.5;
};

namespace impacts {
inline constexpr ImpactEffect AxeChips{"Level1/AxeParti", {2.4f, 1.2f}};
inline constexpr ImpactEffect StickHit{"Level1/StickParti", {2.25f, 2.0f}};
inline constexpr ImpactEffect AxeSparks{"Level1/AxeParti 1", {2.4f, 1.2f}};
inline constexpr ImpactEffect GroundHit{"Level2/HitGround", {0.0f, -3.15f}};
inline constexpr ImpactEffect DuneSand{"Level2/DunePrt", {-1.0f, -2.5f}};
} // namespace impacts

} // namespace woolly
