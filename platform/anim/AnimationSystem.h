#pragma once

#include "platform/anim/AnimationLibrary.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace woolly {

class Animator;
class Component;
class Engine;
class GameObject;

// Advances the live animators once a frame, after the delayed calls (so physics sees the
// animated pose at the next fixed step), and holds the clip library.
class AnimationSystem : public EngineSystem {
  public:
    using ColorEdit = std::function<void(Color&)>;

    explicit AnimationSystem(Engine& engine);

    void lateFrame(Engine& engine, float dt) override;
    AnimationLibrary& library() { return library_; }
    Engine& engine() { return engine_; }

    // Colour curves reach components that derive from Colorable, and components of the
    // classes given here that have color() and setColor(Color).
    template <class T> void addColorTarget() {
        colorTargets_.push_back([](Component& c, const ColorEdit& edit) {
            auto* t = dynamic_cast<T*>(&c);
            if (!t) return false;
            Color k = t->color();
            edit(k);
            t->setColor(k);
            return true;
        });
    }
    // Changes the colour of the first colour-bearing component of the object.
    bool editColor(GameObject& object, const ColorEdit& edit);

    // One line per distinct problem, however many animators run into it.
    void reportOnce(const std::string& line);

    // Animators join while live.
    void add(Animator& animator);
    void remove(Animator& animator);

  private:
    Engine& engine_;
    AnimationLibrary library_;
    std::vector<Animator*> live_;
    bool compact_ = false;
    std::set<std::string> reported_;
    std::vector<std::function<bool(Component&, const ColorEdit&)>> colorTargets_;
};

} // namespace woolly
