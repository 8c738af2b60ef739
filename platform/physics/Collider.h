#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ShapeOutline.h"

#include <vector>

namespace woolly {

class PhysicsWorld;
struct ColliderSlot;

// The outline an object touches others with. A trigger reports the start of each overlap to
// the scripts of both objects and pushes nothing; a solid collider blocks rigid bodies. An
// object with a RigidBody carries its colliders on that body; without one they follow the
// object's transform every physics step, wherever scripts, animations or parents put it. A
// switched-off collider, or one on an inactive object, touches nothing and reports nothing.
class Collider : public Component {
  public:
    bool isTrigger = false;
    Vec2 offset{};
    float friction = 0.4f;
    float bounciness = 0;

    // The outline in the object's frame at the given scale; nothing when it has no area.
    virtual void buildShape(Vec2 scale, std::vector<ShapePart>& out) const = 0;

  protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    ColliderSlot* slot_ = nullptr;
};

} // namespace woolly
