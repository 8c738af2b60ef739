/*
 * Keeps one node of the scene tree consistent while it is renamed, switched on or off, moved,
 * reparented and given components. Local values are the source; world values are cached and
 * checked against ticks from one shared counter, so a move marks just the moved object and its
 * descendants notice when next asked. Parents own children through shared pointers, while the link
 * upwards is a plain pointer. Name, tag and activity changes reach the engine only once the object
 * is registered.
 */
#include "platform/core/GameObject.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace woolly {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() {
    // A deep tree (a long chain of bones) is freed one object after another here, not by each
    // destructor inside its parent's, which would run out of stack. A child someone else still
    // holds keeps its own children.
    std::vector<std::shared_ptr<GameObject>> pending = std::move(children_);
    while (!pending.empty()) {
        std::shared_ptr<GameObject> child = std::move(pending.back());
        pending.pop_back();
        // The local pointer is one owner, so a count of 1 means the child dies at the end of this
        // pass. Its children are moved out first, which leaves its own destructor nothing to
        // descend into.
        if (child.use_count() != 1) continue;
        for (auto& grandchild : child->children_)
            pending.push_back(std::move(grandchild));
        child->children_.clear();
    }
}

void GameObject::setName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (registered_) engine_->indexName(*this, old, name_);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (registered_) engine_->indexTag(*this, old, tag_);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!registered_) return;
    refreshHierarchyActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshHierarchyActive(bool parentActive) {
    // Flags of the whole subtree first, so that enabling steps see a consistent hierarchy;
    // then the lifecycle calls, parents before children.
    std::vector<GameObject*> changed;
    auto walk = [&](auto& self, GameObject& obj, bool parentOn) -> void {
        const bool now = parentOn && obj.activeSelf_;
        // An unchanged result ends the descent, because the children were already worked out from
        // that same value. Switching on a parent stops at a child that is itself switched off.
        if (now == obj.activeInHierarchy_) return;
        obj.activeInHierarchy_ = now;
        changed.push_back(&obj);
        for (auto& c : obj.children_)
            self(self, *c, now);
    };
    walk(walk, *this, parentActive);
    // Owning pointers keep every changed object alive through the calls below, even if an earlier
    // call releases one that comes later in the list.
    std::vector<std::shared_ptr<GameObject>> keep;
    keep.reserve(changed.size());
    for (auto* obj : changed)
        keep.push_back(obj->shared_from_this());
    for (auto* obj : changed)
        engine_->objectActivationChanged(*obj);
}

bool GameObject::persistent() const {
    const GameObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o->persistentRoot_;
}

Affine2 GameObject::localMatrix() const {
    return Affine2::compose({localPosition_.x, localPosition_.y}, localRotation_,
                            {localScale_.x, localScale_.y});
}

// The cache holds while the newest tick on the chain equals the one it was computed at. With this
// object moved at tick 5 and its parent at 9, a cache from 5 is stale; a move elsewhere at tick 12
// does not disturb one from 9. Reparenting takes a fresh tick, so an old cache cannot match the
// new chain by chance.
const GameObject::World& GameObject::world() const {
    std::uint64_t latest = movedAt_;
    for (const GameObject* o = parent_; o; o = o->parent_)
        latest = std::max(latest, o->movedAt_);
    if (worldAt_ == latest && worldAt_ != 0) return world_;
    if (!parent_) {
        world_ = {localMatrix(), localPosition_, localRotation_, localScale_};
    } else {
        const World& up = parent_->world();
        const Vec2 p = up.matrix.apply({localPosition_.x, localPosition_.y});
        // Depth stays outside the 2D matrix: a parent at z 10 with z scale 2 puts local z 3 at 16.
        world_.position = {p.x, p.y, up.position.z + localPosition_.z * up.scale.z};
        // Rotation and scale are plain sums and products along the chain, so they do not express
        // the shear that the matrix gets from a rotated child under an unevenly scaled parent.
        world_.rotation = up.rotation + localRotation_;
        world_.scale = {up.scale.x * localScale_.x, up.scale.y * localScale_.y, up.scale.z * localScale_.z};
        world_.matrix = up.matrix * localMatrix();
    }
    worldAt_ = latest;
    return world_;
}

Affine2 GameObject::worldMatrix() const {
    return world().matrix;
}

Vec3 GameObject::position() const {
    return world().position;
}

void GameObject::setPosition(Vec3 worldPosition) {
    moved();
    if (!parent_) {
        localPosition_ = worldPosition;
        return;
    }
    const Vec2 local = parent_->worldMatrix().inverse().apply({worldPosition.x, worldPosition.y});
    const float psz = parent_->lossyScale().z;
    // Undoes the depth step of world(): under a parent at z 10 with z scale 2, world z 16 becomes
    // 3. A flat parent has no inverse, so 0 is stored.
    const float lz = psz != 0 ? (worldPosition.z - parent_->position().z) / psz : 0.0f;
    localPosition_ = {local.x, local.y, lz};
}

float GameObject::rotation() const {
    return world().rotation;
}

void GameObject::setRotation(float worldDegrees) {
    moved();
    localRotation_ = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
}

Vec3 GameObject::lossyScale() const {
    return world().scale;
}

void GameObject::translateLocal(Vec3 delta) {
    // Only the object's own rotation is applied, with scale fixed at 1, so localScale_ does not
    // stretch the step. The parents' rotation and scale act later, through world().
    const Affine2 m = Affine2::compose({0, 0}, localRotation_, {1, 1});
    const Vec2 d = m.applyVector({delta.x, delta.y});
    moved();
    localPosition_ = {localPosition_.x + d.x, localPosition_.y + d.y, localPosition_.z + delta.z};
}

Vec2 GameObject::rightAxis() const {
    // Built from the world rotation alone, so a negative scale does not flip the axis; 90 degrees
    // gives about (0, 1).
    const float rad = rotation() * 3.14159265358979f / 180.0f;
    return {std::cos(rad), std::sin(rad)};
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isDescendantOf(this))) return; // no cycles
    // World values must be read before parent_ changes, since afterwards they would follow the new
    // chain.
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    // Between the erase and the push neither list owns the object; this pointer keeps it alive.
    std::shared_ptr<GameObject> self = shared_from_this();
    auto& oldList = parent_ ? parent_->children_ : engine_->roots_;
    oldList.erase(std::remove(oldList.begin(), oldList.end(), self), oldList.end());
    parent_ = newParent;
    moved();
    (newParent ? newParent->children_ : engine_->roots_).push_back(self);
    // persistent() reads the mark at the root only, so an object placed under a parent follows
    // that parent's root. Making it a root again here does not restore the mark.
    if (newParent) persistentRoot_ = false;

    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        if (newParent) {
            const Vec3 ps = newParent->lossyScale();
            // World scale 6 under a parent scaled 3 gives local 2; an axis the parent scales to 0
            // gets 0.
            auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
            localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            localScale_ = worldScale;
        }
        // localScale_ was written directly, without the setter, so the tick has to be taken here.
        moved();
    }
    if (registered_) refreshHierarchyActive(newParent ? newParent->activeInHierarchy_ : true);
}

GameObject* GameObject::child(std::size_t index) const {
    if (index < children_.size()) return children_[index].get();
    engine_->warn("\"" + name_ + "\" has no child " + std::to_string(index));
    return nullptr;
}

std::size_t GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    // Also the answer for an object found in neither list, so 0 alone does not prove it comes
    // first.
    return 0;
}

GameObject* GameObject::findChild(std::string_view name) const {
    // Children marked for destruction are passed over, so a replacement with the same name is
    // found at once.
    for (auto& c : children_)
        if (c->name_ == name && !c->pendingDestroy_) return c.get();
    return nullptr;
}

// Takes one name per pass: "A/B" looks up "A", then "B" below it. An empty path returns this
// object itself, and a missing step ends the walk with nullptr.
GameObject* GameObject::findPath(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        cur = cur->findChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component* GameObject::addComponent(std::shared_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    raw->object_ = this;
    // A class set beforehand is kept; otherwise it is looked up by the component's dynamic type,
    // not by the base class.
    if (!raw->class_) raw->class_ = engine_->registry().findByType(typeid(*raw));
    components_.push_back(std::move(component));
    if (registered_) engine_->componentAttached(*raw);
    return raw;
}

void GameObject::removeComponent(Component* component) {
    if (!component || component->object_ != this || component->destroyed_) return;
    engine_->componentRemoveQueue_.push_back(component);
    if (component->live_) {
        // Cleared before onDisable, so a removal requested again from inside it does not call it a
        // second time. The component stays in components_ here and is only queued.
        component->live_ = false;
        component->onDisable();
    }
    component->enabled_ = false;
}

} // namespace woolly
