/*
 * Turns a parsed JSON document into a clip, checking each part before it is used. The clip reader
 * walks the curves in file order, has each key read by a helper, and gives the finished keys to an
 * AnimationCurve. The first problem ends the reading: the error text gets the place and the caller
 * gets no clip, never a partly filled one.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace woolly {

using json = nlohmann::json;

// Names must match exactly, case included; on false, *out keeps its old value.
bool propertyFromName(const std::string& name, AnimatedProperty* out) {
    struct Named {
        const char* name;
        AnimatedProperty property;
    };
    static const Named names[] = {
        {"position.x", AnimatedProperty::PositionX}, {"position.y", AnimatedProperty::PositionY},
        {"rotation", AnimatedProperty::Rotation},    {"scale.x", AnimatedProperty::ScaleX},
        {"scale.y", AnimatedProperty::ScaleY},       {"scale", AnimatedProperty::Scale},
        {"active", AnimatedProperty::Active},        {"color.r", AnimatedProperty::ColorR},
        {"color.g", AnimatedProperty::ColorG},       {"color.b", AnimatedProperty::ColorB},
        {"color.a", AnimatedProperty::ColorA},
    };
    for (const auto& n : names)
        if (name == n.name) {
            *out = n.property;
            return true;
        }
    return false;
}

namespace {

// Both ways of writing a key are reduced to three pointers, so the checks and conversions below
// exist once. A pointer left null means that part was not given: an error for time or value, the
// default linear ease for ease.
bool readKey(const json& k, const std::string& where, Keyframe* key, std::string* error) {
    const json* t = nullptr;
    const json* v = nullptr;
    const json* e = nullptr;
    if (k.is_array() && (k.size() == 2 || k.size() == 3)) {
        t = &k[0];
        v = &k[1];
        if (k.size() == 3) e = &k[2];
    } else if (k.is_object()) {
        if (k.contains("time")) t = &k["time"];
        if (k.contains("value")) v = &k["value"];
        if (k.contains("ease")) e = &k["ease"];
    } else {
        *error = where + ": a key is [time, value] or [time, value, ease]";
        return false;
    }
    if (!t || !t->is_number() || !v || !(v->is_number() || v->is_boolean())) {
        *error = where + ": a key needs a number time and a number value";
        return false;
    }
    key->time = t->get<float>();
    // Booleans become 1 or 0, which suits the active flag: it is on at 0.5 and above.
    key->value = v->is_boolean() ? (v->get<bool>() ? 1.0f : 0.0f) : v->get<float>();
    // An ease that is present must be valid: a null or a number in its place is refused, not
    // treated as missing.
    if (e) {
        if (!e->is_string() || !easeFromName(e->get<std::string>(), &key->ease)) {
            *error = where + ": unknown ease " + e->dump() +
                     " (linear, easeIn, easeOut, easeInOut, step or smooth)";
            return false;
        }
    }
    return true;
}

} // namespace

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const json& doc, const std::string& name,
                                                       std::string* error) {
    // The document is const, where operator[] with a missing name is undefined, so contains comes
    // before each lookup.
    if (!doc.is_object() || !doc.contains("curves") || !doc["curves"].is_array()) {
        *error = "/: a clip needs a \"curves\" list";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    if (doc.contains("loop")) {
        if (!doc["loop"].is_boolean()) {
            *error = "/loop: expected true or false";
            return nullptr;
        }
        clip->loop = doc["loop"].get<bool>();
    }
    // Starts at 0, so a clip with an empty curves list gets length 0.
    float end = 0;
    const json& curves = doc["curves"];
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const std::string where = "/curves/" + std::to_string(i);
        const json& c = curves[i];
        if (!c.is_object()) {
            *error = where + ": expected an object";
            return nullptr;
        }
        ClipCurve curve;
        if (c.contains("path")) {
            if (!c["path"].is_string()) {
                *error = where + "/path: expected a string";
                return nullptr;
            }
            curve.path = c["path"].get<std::string>();
        }
        if (!c.contains("property") || !c["property"].is_string() ||
            !propertyFromName(c["property"].get<std::string>(), &curve.property)) {
            *error = where + "/property: expected one of position.x, position.y, rotation, scale, scale.x, "
                             "scale.y, active, color.r, color.g, color.b, color.a";
            return nullptr;
        }
        if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) {
            *error = where + "/keys: expected a list of at least one key";
            return nullptr;
        }
        std::vector<Keyframe> keys;
        for (std::size_t k = 0; k < c["keys"].size(); ++k) {
            Keyframe key;
            if (!readKey(c["keys"][k], where + "/keys/" + std::to_string(k), &key, error)) return nullptr;
            // Equal times are allowed and make a jump: with keys [0, 0], [1, 5], [1, 9] the value
            // nears 5 and is 9 at time 1. Only a step back in time is refused, because sampling
            // searches the keys by time.
            if (!keys.empty() && key.time < keys.back().time) {
                *error = where + "/keys/" + std::to_string(k) + ": time " + std::to_string(key.time) +
                         " comes before the key ahead of it";
                return nullptr;
            }
            // Replaces whatever ease the file gave, so the flag switches at a key and is never
            // blended. An unknown ease name has already been refused by then.
            if (curve.property == AnimatedProperty::Active) key.ease = Ease::Step;
            keys.push_back(key);
        }
        curve.curve = AnimationCurve(std::move(keys));
        // The keys are in order, so the curve's last key is its end; curves ending at 0.5 and 1.2
        // give 1.2.
        end = std::max(end, curve.curve.endTime());
        clip->curves.push_back(std::move(curve));
    }
    clip->length = end;
    // A given length wins even when it is shorter than the last key. When longer, as with 2 for
    // keys ending at 1, the curves hold their last values for the rest.
    if (doc.contains("length")) {
        if (!doc["length"].is_number() || doc["length"].get<float>() < 0) {
            *error = "/length: expected a number of seconds, 0 or more";
            return nullptr;
        }
        clip->length = doc["length"].get<float>();
    }
    return clip;
}

} // namespace woolly
