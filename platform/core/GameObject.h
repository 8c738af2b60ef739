#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace woolly {

class Engine;

// A named node of a scene: active flag, transform, ordered children and components.
// Objects are made and destroyed through the Engine; scripts hold them by Ref.
class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Objects kept across scene loads (and their children) belong to no scene.
    bool persistent() const;
    bool pendingDestroy() const { return pendingDestroy_; }
    std::uint64_t sceneSerial() const { return sceneSerial_; }

    // Transform. Rotation is about z in degrees. World values follow the parent chain; they
    // are worked out once and kept until the object or one above it moves.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        moved();
    }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) {
        localRotation_ = degrees;
        moved();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        moved();
    }

    Vec3 position() const;
    void setPosition(Vec3 worldPosition);
    float rotation() const;
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const;
    Affine2 localMatrix() const;
    Affine2 worldMatrix() const;
    // Moves along the object's own axes (as rotated and scaled by its parents and itself).
    void translateLocal(Vec3 delta);
    Vec2 rightAxis() const;

    GameObject* parent() const { return parent_; }
    // keepWorld: the object keeps its world position, rotation and scale; otherwise it keeps
    // its local values and moves with the new parent. nullptr makes it a root object.
    void setParent(GameObject* newParent, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    // The child at index, or nullptr (with a warn line) when there is none.
    GameObject* child(std::size_t index) const;
    GameObject* childAt(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    std::size_t siblingIndex() const;
    // A direct child by name (any active state), or nullptr.
    GameObject* findChild(std::string_view name) const;
    // A descendant by path "A/B/C" below this object (any active state), or nullptr.
    GameObject* findPath(std::string_view path) const;
    bool isDescendantOf(const GameObject* ancestor) const;
    std::string path() const;

    // Components.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    template <class T> T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T> Ref<T> getRef() const {
        for (auto& c : components_)
            if (auto t = std::dynamic_pointer_cast<T>(c); t && !c->destroyed_) return Ref<T>(t);
        return {};
    }
    template <class T> std::vector<T*> getInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // Attaches a component. Its creation and enabling run now if the object is active.
    Component* addComponent(std::shared_ptr<Component> component);
    template <class T, class... Args> T* add(Args&&... args) {
        return static_cast<T*>(addComponent(std::make_shared<T>(std::forward<Args>(args)...)));
    }
    // Removes a component at the end-of-frame flush (it stops taking part at once).
    void removeComponent(Component* component);

  private:
    friend class Engine;
    friend class Component;
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        if (auto* t = get<T>()) out.push_back(t);
        for (auto& c : children_)
            c->collectInChildren<T>(out, includeInactive);
    }
    void refreshHierarchyActive(bool parentActive);
    // The local transform or the parent changed.
    void moved() { movedAt_ = ++transformClock_; }
    struct World {
        Affine2 matrix;
        Vec3 position;
        float rotation = 0;
        Vec3 scale{1, 1, 1};
    };
    // The world values, worked out again when this object or one above it moved since.
    const World& world() const;

    Engine* engine_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistentRoot_ = false;
    bool pendingDestroy_ = false;
    bool registered_ = false; // in the engine's indexes and lifecycle
    std::uint64_t sceneSerial_ = 0;
    std::uint64_t serial_ = 0; // creation order, for stable lookups

    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    // Every move anywhere takes the next tick; the world values hold for the latest tick of the
    // chain up to the root they were worked out at.
    static inline std::uint64_t transformClock_ = 0;
    std::uint64_t movedAt_ = ++transformClock_;
    mutable std::uint64_t worldAt_ = 0;
    mutable World world_;

    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

} // namespace woolly
