#pragma once

#include "platform/core/Math.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace woolly {

enum class ParticleShape { Circle, Square, Streak };

// A value that changes over a particle's life: keys of (life 0..1, value), linear between.
template <class T> struct LifeCurve {
    struct Key {
        float at;
        T value;
    };
    std::vector<Key> keys;
    T sample(float life) const;
};

struct ParticleBurst {
    float time = 0; // seconds into each emission cycle
    int count = 1;
};

// A particle effect as data: how particles are emitted, how they move and how they look.
struct EmitterRecipe {
    std::string name;
    float duration = 1; // seconds of one emission cycle
    bool loop = false;  // cycles repeat until the system is stopped
    float rate = 0;     // particles a second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;

    float lifetimeMin = 1, lifetimeMax = 1;
    float speedMin = 1, speedMax = 1;
    float angle = 90;                       // degrees, 0 = along the object's x axis, 90 = up
    float spread = 0;                       // degrees, the full width of the cone around `angle`
    Vec2 gravity{0, 0};                     // world units per second squared
    float drag = 0;                         // part of the velocity lost per second
    float radius = 0;                       // particles start anywhere within this circle...
    Vec2 box{0, 0};                         // ...or, when set, within this box around the object
    float rotationMin = 0, rotationMax = 0; // degrees at birth
    float spinMin = 0, spinMax = 0;         // degrees per second
    float sizeScaleMin = 1, sizeScaleMax = 1;
    ParticleShape shape = ParticleShape::Circle;
    float stretch = 0.05f;  // streaks: seconds of travel shown as the streak's length
    bool worldSpace = true; // particles stay where they were born when the object moves

    LifeCurve<float> size;    // world units
    LifeCurve<Color> color;   // multiplied by the particle's tint
    std::vector<Color> tints; // one drawn at birth; none: white
};

// Parses a recipe; `error` gets "PLACE: what" for the first problem.
EmitterRecipe parseEmitterRecipe(const nlohmann::json& doc, const std::string& name, std::string* error);

template <class T> T LifeCurve<T>::sample(float life) const {
    if (keys.empty()) return T{};
    if (life <= keys.front().at) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (life <= keys[i].at) {
            const auto& a = keys[i - 1];
            const auto& b = keys[i];
            const float span = b.at - a.at;
            const float k = span > 0 ? (life - a.at) / span : 1.0f;
            if constexpr (std::is_same_v<T, Color>)
                return {a.value.r + (b.value.r - a.value.r) * k, a.value.g + (b.value.g - a.value.g) * k,
                        a.value.b + (b.value.b - a.value.b) * k, a.value.a + (b.value.a - a.value.a) * k};
            else
                return a.value + (b.value - a.value) * k;
        }
    }
    return keys.back().value;
}

} // namespace woolly
