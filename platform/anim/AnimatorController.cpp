/*
 * Builds the state tables an Animator runs on, either from JSON or around a single clip. fromJson
 * reads the states first, then checks the default, the "next" links and the transitions against
 * them, since these may name any state in the list. The first problem ends the reading with
 * nullptr and a message that starts with the place in the document. A controller that gets through
 * therefore has unique state names, a clip in each state, and no link to a state that is not
 * there.
 */
#include "platform/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

namespace woolly {

using json = nlohmann::json;

// The first match wins. 0 is a valid index, so callers test for a negative result.
int AnimatorController::stateIndex(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// The name is taken from the clip before the pointer is moved into the state. A null clip still
// gives one state, named "", which Animator::advance leaves at rest because it has nothing to
// play.
std::shared_ptr<AnimatorController> AnimatorController::playing(std::shared_ptr<const AnimationClip> clip) {
    auto c = std::make_shared<AnimatorController>();
    c->name = clip ? clip->name : "";
    c->defaultState = c->name;
    c->states.push_back({c->name, std::move(clip), 1, ""});
    return c;
}

namespace {
// An optional key that is absent succeeds and leaves *out as it was, so a value set beforehand
// serves as the default. A key that is present must hold a non-empty string even when optional:
// writing "next": "" is an error, and leaving the key out is how to say none.
bool readString(const json& obj, const char* key, const std::string& where, bool required, std::string* out,
                std::string* error) {
    if (!obj.contains(key)) {
        if (required) *error = where + ": missing \"" + key + "\"";
        return !required;
    }
    if (!obj[key].is_string() || obj[key].get<std::string>().empty()) {
        *error = where + "/" + key + ": expected a name";
        return false;
    }
    *out = obj[key].get<std::string>();
    return true;
}
} // namespace

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const json& doc, const std::string& name,
                                                                 const ClipSource& clips,
                                                                 std::string* error) {
    if (!doc.is_object() || !doc.contains("states") || !doc["states"].is_array() || doc["states"].empty()) {
        *error = "/: a controller needs a \"states\" list of at least one state";
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    const json& states = doc["states"];
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string where = "/states/" + std::to_string(i);
        const json& s = states[i];
        if (!s.is_object()) {
            *error = where + ": expected an object";
            return nullptr;
        }
        AnimatorState state;
        if (!readString(s, "name", where, true, &state.name, error)) return nullptr;
        // States are found by name, so a second one with the same name could never be reached.
        if (c->stateIndex(state.name) >= 0) {
            *error = where + "/name: a second state named \"" + state.name + "\"";
            return nullptr;
        }
        if (!s.contains("clip")) {
            *error = where + ": missing \"clip\"";
            return nullptr;
        }
        std::string clipError;
        if (s["clip"].is_string()) {
            state.clip = clips(s["clip"].get<std::string>(), &clipError);
            if (!state.clip) {
                *error = where + "/clip: " + clipError;
                return nullptr;
            }
        } else {
            // A clip written in place is named after its controller and state, such as
            // "Box/Opened".
            state.clip = AnimationClip::fromJson(s["clip"], name + "/" + state.name, &clipError);
            if (!state.clip) {
                *error = where + "/clip" + (clipError.rfind("/:", 0) == 0 ? clipError.substr(1) : clipError);
                return nullptr;
            }
        }
        // Zero and negative numbers are accepted too; the Animator clamps or wraps the time that
        // results.
        if (s.contains("speed")) {
            if (!s["speed"].is_number()) {
                *error = where + "/speed: expected a number";
                return nullptr;
            }
            state.speed = s["speed"].get<float>();
        }
        if (!readString(s, "next", where, false, &state.next, error)) return nullptr;
        c->states.push_back(std::move(state));
    }
    // The first state is the default unless the document names another.
    c->defaultState = c->states.front().name;
    if (!readString(doc, "default", "", false, &c->defaultState, error)) return nullptr;
    if (c->stateIndex(c->defaultState) < 0) {
        *error = "/default: no state named \"" + c->defaultState + "\"";
        return nullptr;
    }
    // Checked only after all states are read, because "next" may point to a state further down the
    // list.
    for (std::size_t i = 0; i < c->states.size(); ++i)
        if (!c->states[i].next.empty() && c->stateIndex(c->states[i].next) < 0) {
            *error = "/states/" + std::to_string(i) + "/next: no state named \"" + c->states[i].next + "\"";
            return nullptr;
        }
    if (doc.contains("transitions")) {
        if (!doc["transitions"].is_array()) {
            *error = "/transitions: expected a list";
            return nullptr;
        }
        const json& list = doc["transitions"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "/transitions/" + std::to_string(i);
            if (!list[i].is_object()) {
                *error = where + ": expected an object";
                return nullptr;
            }
            AnimatorTransition t;
            if (!readString(list[i], "from", where, true, &t.from, error) ||
                !readString(list[i], "trigger", where, true, &t.trigger, error) ||
                !readString(list[i], "to", where, true, &t.to, error))
                return nullptr;
            // "*" stands for any state as a source only; a target has to be a real state.
            if (t.from != "*" && c->stateIndex(t.from) < 0) {
                *error = where + "/from: no state named \"" + t.from + "\"";
                return nullptr;
            }
            if (c->stateIndex(t.to) < 0) {
                *error = where + "/to: no state named \"" + t.to + "\"";
                return nullptr;
            }
            c->transitions.push_back(std::move(t));
        }
    }
    return c;
}

} // namespace woolly
