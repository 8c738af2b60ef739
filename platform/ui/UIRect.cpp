/*
 * Turns anchors, pivot and size into a local position for the object, and reads that position back
 * when something else has moved it. size and anchorReference are worked out from the parent on
 * each call, while the position is written only by apply. apply therefore has to run again after a
 * change of size, anchors or pivot, which resize does for this rectangle and those below it.
 */
#include "platform/ui/UIRect.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"

namespace woolly {

void UIRect::bind(ComponentRegistry& registry) {
    registry.add<UIRect>("UIRect")
        .field("anchorMin", &UIRect::anchorMin_)
        .field("anchorMax", &UIRect::anchorMax_)
        .field("pivot", &UIRect::pivot_)
        .field("anchoredPosition", &UIRect::anchoredPosition_)
        .field("sizeDelta", &UIRect::sizeDelta_);
}

UIRect* UIRect::of(const GameObject& object) {
    return object.get<UIRect>();
}

Vec2 UIRect::sizeOf(const GameObject& object) {
    if (auto* r = object.get<UIRect>()) return r->size();
    if (auto* c = object.get<Canvas>(); c && c->screenSpace()) return c->screenSize();
    return {0, 0};
}

Vec2 UIRect::pivotOf(const GameObject& object) {
    if (auto* r = object.get<UIRect>()) return r->pivot();
    return {0.5f, 0.5f};
}

Vec2 UIRect::size() const {
    Vec2 parent{0, 0};
    // In a parent 1920 wide, anchors 0..1 with sizeDelta -40 give 1880; anchors that meet give
    // sizeDelta alone.
    if (GameObject* p = object().parent()) parent = sizeOf(*p);
    return {(anchorMax_.x - anchorMin_.x) * parent.x + sizeDelta_.x,
            (anchorMax_.y - anchorMin_.y) * parent.y + sizeDelta_.y};
}

Vec2 UIRect::anchorReference() const {
    Vec2 size{0, 0}, pivot{0.5f, 0.5f};
    if (GameObject* p = object().parent()) {
        size = sizeOf(*p);
        pivot = pivotOf(*p);
    }
    // The own pivot picks the point between the anchors. In a parent 400 wide with pivot 0.5,
    // anchors at 0 give -200, its left edge; anchors 0..1 with own pivot 0.5 give 0, its middle.
    const float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {-pivot.x * size.x + ax * size.x, -pivot.y * size.y + ay * size.y};
}

Vec2 UIRect::anchoredPosition() const {
    // Until apply has run, the local position does not come from this rectangle, so the stored
    // value counts.
    if (!placed_) return anchoredPosition_;
    const Vec3 local = object().localPosition();
    if (local.x != placedAt_.x || local.y != placedAt_.y) {
        // Moved by its transform: read the place back.
        const Vec2 ref = anchorReference();
        const_cast<UIRect*>(this)->anchoredPosition_ = {local.x - ref.x, local.y - ref.y};
        placedAt_ = {local.x, local.y};
    }
    return anchoredPosition_;
}

void UIRect::apply(Vec2 anchored) {
    anchoredPosition_ = anchored;
    const Vec2 ref = anchorReference();
    Vec3 local = object().localPosition();
    local.x = ref.x + anchored.x;
    local.y = ref.y + anchored.y;
    object().setLocalPosition(local);
    placedAt_ = {local.x, local.y};
    placed_ = true;
}

void UIRect::onCreate() {
    // A screen canvas places itself.
    if (auto* c = object().get<Canvas>(); c && c->screenSpace()) return;
    apply(anchoredPosition_);
}

void UIRect::setAnchoredPosition(Vec2 position) {
    apply(position);
}

template <class Change> void UIRect::resize(Change change) {
    // Every rectangle below keeps its anchored position through the change.
    std::vector<std::pair<UIRect*, Vec2>> below;
    // Read before the change, because reading back a moved object needs the old reference point.
    // The order of the later apply calls does not matter: they use the parents' sizes and pivots,
    // not their positions.
    for (UIRect* r : object().getInChildren<UIRect>(true))
        if (r != this) below.emplace_back(r, r->anchoredPosition());
    const Vec2 mine = anchoredPosition();
    change();
    apply(mine);
    for (auto& [r, p] : below)
        r->apply(p);
}

void UIRect::setSizeDelta(Vec2 sizeDelta) {
    resize([&] { sizeDelta_ = sizeDelta; });
}

void UIRect::setAnchors(Vec2 anchorMin, Vec2 anchorMax) {
    resize([&] {
        anchorMin_ = anchorMin;
        anchorMax_ = anchorMax;
    });
}

void UIRect::setPivot(Vec2 pivot) {
    resize([&] { pivot_ = pivot; });
}

} // namespace woolly
