/*
 * Keeps the list of animators, advances it once a frame, and applies a colour edit to whichever
 * component of an object can take it. Removal only blanks an animator's slot; lateFrame() closes
 * the gaps after its pass, so animators may come and go while the list is being walked.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/anim/Colorable.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneSource.h"

#include <algorithm>

namespace woolly {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    library_.setFolderSource([&engine] {
        std::vector<std::filesystem::path> out;
        // Without a scene library (a bare engine) no folder holds animations.
        if (!engine.scenes()) return out;
        for (const auto& folder : engine.scenes()->folders())
            out.push_back(folder / "anims");
        return out;
    });
    for (Animator* a : engine.findAllByType<Animator>())
        add(*a);
}

void AnimationSystem::lateFrame(Engine&, float dt) {
    // Animators that join during this pass (an animated active flag) start next frame.
    const std::size_t n = live_.size();
    // Goes by index because add() may grow the vector and move its storage during advance().
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = live_[i]) a->advance(dt);
    if (compact_) {
        live_.erase(std::remove(live_.begin(), live_.end(), nullptr), live_.end());
        compact_ = false;
    }
}

// Goes through the components in order, trying Colorable before the registered targets; false
// means that none took the edit.
bool AnimationSystem::editColor(GameObject& object, const ColorEdit& edit) {
    for (auto& c : object.components()) {
        if (c->destroyed()) continue;
        if (auto* colorable = dynamic_cast<Colorable*>(c.get())) {
            Color k = colorable->animatedColor();
            edit(k);
            colorable->setAnimatedColor(k);
            return true;
        }
        for (auto& target : colorTargets_)
            if (target(*c, edit)) return true;
    }
    return false;
}

void AnimationSystem::reportOnce(const std::string& line) {
    if (reported_.insert(line).second) engine_.reportDataError(line);
}

void AnimationSystem::add(Animator& animator) {
    if (std::find(live_.begin(), live_.end(), &animator) == live_.end()) live_.push_back(&animator);
}

// Erasing here would shift the later animators down during a pass, and one would miss its frame.
void AnimationSystem::remove(Animator& animator) {
    auto it = std::find(live_.begin(), live_.end(), &animator);
    if (it == live_.end()) return;
    *it = nullptr;
    compact_ = true;
}

} // namespace woolly
