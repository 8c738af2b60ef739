/*
 * Plays a controller's states on an object and its targets, frame by frame. Enabling hands the
 * animator to the AnimationSystem, whose calls to advance spend waiting triggers on transitions,
 * move the time, follow ended clips into their next state and write the curve values to the target
 * objects. A state is entered only through enter, which resets the time and both end flags
 * together. The controller is looked up by name when first needed, and the targets found for a
 * clip are kept until another clip is posed or the controller is set again.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {
constexpr int kMaxTransitionsPerFrame = 16;
// A ring of zero-length clips joined by "next" would otherwise keep the time loop in advance going
// forever.
constexpr int kMaxClipEndsPerFrame = 8;
} // namespace

void Animator::onEnable() {
    if (auto* system = engine().system<AnimationSystem>()) system->add(*this);
}

void Animator::onDisable() {
    if (auto* system = engine().system<AnimationSystem>()) system->remove(*this);
}

// The system holds plain pointers to its animators, so one that is going away has to be taken out.
void Animator::onDestroy() {
    if (auto* system = engine().system<AnimationSystem>()) system->remove(*this);
}

// A failed lookup also counts as resolved: the name is not tried again each frame, and advance
// returns early because there is no controller.
void Animator::resolve() {
    resolved_ = true;
    std::shared_ptr<const AnimatorController> found;
    auto* system = engine().system<AnimationSystem>();
    if (!controllerName.empty() && system) {
        std::string error;
        found = system->library().controller(controllerName, &error);
        if (!found) system->reportOnce(error);
    }
    setController(std::move(found));
}

// Marking it resolved keeps a controller handed in by code from being replaced on the first frame
// by the one controllerName names.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    resolved_ = true;
    controller_ = std::move(controller);
    triggers_.clear();
    // A new clip can be given the address of a freed one, so the pointer test in applyPose alone
    // could keep targets that belong to the old controller.
    boundClip_ = nullptr;
    bound_.clear();
    enter(controller_ ? controller_->stateIndex(controller_->defaultState) : -1);
}

void Animator::useController(const std::string& name) {
    controllerName = name;
    resolve();
}

std::shared_ptr<const AnimatorController> Animator::controller() {
    if (!resolved_) resolve();
    return controller_;
}

// A trigger waits at most once: set twice before a frame, it still fires a single transition.
void Animator::setTrigger(const std::string& trigger) {
    if (std::find(triggers_.begin(), triggers_.end(), trigger) == triggers_.end())
        triggers_.push_back(trigger);
}

void Animator::resetTrigger(const std::string& trigger) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), trigger), triggers_.end());
}

void Animator::play(const std::string& state) {
    // Resolving enters the default state, so it has to come before the jump; left to the next
    // advance, it would undo it.
    if (!resolved_) resolve();
    const int index = controller_ ? controller_->stateIndex(state) : -1;
    if (index < 0) {
        engine().warn("\"" + object().name() + "\" has no animation state \"" + state + "\"");
        return;
    }
    enter(index);
}

const std::string& Animator::stateName() const {
    // The result is a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    return controller_ && state_ >= 0 ? controller_->states[static_cast<std::size_t>(state_)].name : none;
}

void Animator::enter(int state) {
    state_ = state;
    time_ = 0;
    finished_ = false;
    posed_ = false;
}

void Animator::advance(float dt) {
    if (!resolved_) resolve();
    if (!controller_ || state_ < 0) return;
    const AnimatorController& ctl = *controller_;

    // Each move uses up one trigger and changes the state, so the list is searched again from its
    // top. The order of the transitions decides, not the order in which triggers were set: with A
    // and B both waiting, the transition listed first wins. Triggers left over stay for a later
    // frame.
    for (int guard = 0; guard < kMaxTransitionsPerFrame && !triggers_.empty(); ++guard) {
        const std::string& current = ctl.states[static_cast<std::size_t>(state_)].name;
        bool moved = false;
        for (const AnimatorTransition& t : ctl.transitions) {
            if (t.from != "*" && t.from != current) continue;
            auto it = std::find(triggers_.begin(), triggers_.end(), t.trigger);
            if (it == triggers_.end()) continue;
            triggers_.erase(it);
            enter(ctl.stateIndex(t.to));
            moved = true;
            break;
        }
        if (!moved) break;
    }

    // A finished clip adds no time, so it comes out at its end again below, until a trigger or
    // play enters a state.
    float t = time_ + (finished_ ? 0 : dt * speed * ctl.states[static_cast<std::size_t>(state_)].speed);
    for (int hop = 0;; ++hop) {
        const AnimatorState& st = ctl.states[static_cast<std::size_t>(state_)];
        const AnimationClip* clip = st.clip.get();
        if (!clip) return;
        if (clip->loop) {
            time_ = clip->length > 0 ? std::fmod(t, clip->length) : 0;
            // fmod keeps the sign of t, so running backwards needs a wrap: with length 2 and t =
            // -0.5 the time becomes 1.5.
            if (time_ < 0) time_ += clip->length;
            break;
        }
        if (t < clip->length) {
            // With a negative speed, a clip that plays once stops at its start instead of going
            // below 0.
            time_ = std::max(t, 0.0f);
            break;
        }
        if (st.next.empty() || hop >= kMaxClipEndsPerFrame) {
            time_ = clip->length;
            finished_ = true;
            break;
        }
        // The clip's end pose, then on to the next state with the time left over.
        applyPose(*clip, clip->length);
        // With t = 1.3 in a clip of length 1, the next state starts 0.3 in.
        t -= clip->length;
        enter(ctl.stateIndex(st.next));
    }
    // A clip that has played out leaves its last pose in place and lets scripts move on.
    if (finished_ && posed_) return;
    applyPose(*ctl.states[static_cast<std::size_t>(state_)].clip, time_);
    posed_ = finished_;
}

GameObject* Animator::findTarget(const std::string& path) {
    if (path.empty()) return &object();
    if (path[0] != '@') return object().findPath(path);
    // "@Name/Path": a path below a live object of the scene found by its name.
    const std::string_view rest = std::string_view(path).substr(1);
    // For "@Door/Lid" the name is "Door" and the path "Lid"; for "@Door" there is no slash, and
    // the named object itself is the target.
    const auto slash = rest.find('/');
    GameObject* named = engine().tryFindByName(rest.substr(0, slash));
    if (!named || slash == std::string_view::npos) return named;
    return named->findPath(rest.substr(slash + 1));
}

void Animator::applyPose(const AnimationClip& clip, float time) {
    if (boundClip_ != &clip) {
        boundClip_ = &clip;
        bound_.assign(clip.curves.size(), {});
    }
    struct Tint {
        GameObject* target;
        float channel[4];
        bool set[4];
    };
    std::vector<Tint> tints;
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        const ClipCurve& curve = clip.curves[i];
        GameObject* target = bound_[i].get();
        // A target that is not found is skipped and looked for again at the next pose, so an
        // object that appears later is still picked up.
        if (!target) {
            target = findTarget(curve.path);
            if (!target) continue;
            bound_[i] = target->ref();
        }
        const float v = curve.curve.sample(time);
        // Read anew for each curve, so that a PositionY curve keeps the x that a PositionX curve
        // has just written to the same object.
        Vec3 p = target->localPosition();
        Vec3 s = target->localScale();
        int channel = -1;
        switch (curve.property) {
        case AnimatedProperty::PositionX:
            target->setLocalPosition({v, p.y, p.z});
            break;
        case AnimatedProperty::PositionY:
            target->setLocalPosition({p.x, v, p.z});
            break;
        case AnimatedProperty::Rotation:
            target->setLocalRotation(v);
            break;
        case AnimatedProperty::ScaleX:
            target->setLocalScale({v, s.y, s.z});
            break;
        case AnimatedProperty::ScaleY:
            target->setLocalScale({s.x, v, s.z});
            break;
        case AnimatedProperty::Scale:
            target->setLocalScale({v, v, s.z});
            break;
        case AnimatedProperty::Active:
            if (target->activeSelf() != (v >= 0.5f)) target->setActive(v >= 0.5f);
            break;
        case AnimatedProperty::ColorR:
            channel = 0;
            break;
        case AnimatedProperty::ColorG:
            channel = 1;
            break;
        case AnimatedProperty::ColorB:
            channel = 2;
            break;
        case AnimatedProperty::ColorA:
            channel = 3;
            break;
        }
        if (channel < 0) continue;
        // Colour channels are gathered per object, so each object gets one edit, and the channels
        // without a curve keep their present value.
        auto it = std::find_if(tints.begin(), tints.end(), [&](const Tint& t) { return t.target == target; });
        if (it == tints.end())
            it = tints.insert(tints.end(), Tint{target, {0, 0, 0, 0}, {false, false, false, false}});
        it->channel[channel] = v;
        it->set[channel] = true;
    }
    if (tints.empty()) return;
    auto* system = engine().system<AnimationSystem>();
    if (!system) return;
    for (const Tint& tint : tints)
        system->editColor(*tint.target, [&tint](Color& c) {
            float* out[4] = {&c.r, &c.g, &c.b, &c.a};
            for (int k = 0; k < 4; ++k)
                if (tint.set[k]) *out[k] = tint.channel[k];
        });
}

} // namespace woolly
