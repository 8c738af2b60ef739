/*
 * Moves a content rectangle with the finger and lets it glide or spring back afterwards. UISystem
 * calls beginDrag, drag and endDrag from pointer events and update from lateFrame. A drag places
 * the content relative to where it began, while update measures the speed; after the release
 * update turns that speed into motion. Both use offsetFor to learn how far the content lies
 * outside the viewport.
 */
#include "platform/ui/ScrollView.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {
// Shortens a pull past the edge so that it nears the view's length without reaching it. With view
// 400, over 100 gives (1 - 1 / 1.1375) * 400, about 48; the sign of over is kept.
float rubber(float over, float view) {
    if (view <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / view + 1)) * view * (over < 0 ? -1.0f : 1.0f);
}
} // namespace

void ScrollView::bind(ComponentRegistry& registry) {
    registry.add<ScrollView>("ScrollView")
        .field("content", &ScrollView::content_)
        .field("viewport", &ScrollView::viewport_)
        .field("horizontal", &ScrollView::horizontal_)
        .field("vertical", &ScrollView::vertical_)
        .field("inertia", &ScrollView::inertia_)
        .field("decelerationRate", &ScrollView::decelerationRate_)
        .field("elasticity", &ScrollView::elasticity_)
        .field("movementType", &ScrollView::movementType_);
}

void ScrollView::onEnable() {
    if (auto* ui = engine().system<UISystem>()) ui->scrollViews().add(*this);
}

void ScrollView::onDisable() {
    if (auto* ui = engine().system<UISystem>()) ui->scrollViews().remove(*this);
}

UIRect* ScrollView::content() const {
    return content_.get();
}

void ScrollView::setContent(UIRect* content) {
    content_ = content ? content->object().getRef<UIRect>() : Ref<UIRect>();
}

UIRect* ScrollView::viewport() const {
    if (auto* v = viewport_.get()) return v;
    return object().get<UIRect>();
}

// Goes to the space of the content's parent, where anchoredPosition is measured, so pointer
// differences can be added to it.
Vec2 ScrollView::toLocal(Vec2 canvasPoint) const {
    UIRect* c = content();
    GameObject* parent = c ? c->object().parent() : nullptr;
    if (!parent) return canvasPoint;
    return UISystem::canvasToLocal(*parent, canvasPoint);
}

Vec2 ScrollView::viewSize() const {
    UIRect* v = viewport();
    return v ? v->size() : Vec2{0, 0};
}

Vec2 ScrollView::offsetFor(Vec2 delta) const {
    UIRect* c = content();
    UIRect* v = viewport();
    if (!c || !v) return {};
    // The content's box in the viewport's space.
    const Affine2 toView = v->object().worldMatrix().inverse() * c->object().worldMatrix();
    const Vec2 lo = c->rectMin(), size = c->size();
    Vec2 cmin{1e30f, 1e30f}, cmax{-1e30f, -1e30f};
    for (Vec2 corner : {lo, Vec2{lo.x + size.x, lo.y}, Vec2{lo.x, lo.y + size.y}, lo + size}) {
        const Vec2 p = toView.apply(corner);
        cmin = {std::min(cmin.x, p.x), std::min(cmin.y, p.y)};
        cmax = {std::max(cmax.x, p.x), std::max(cmax.y, p.y)};
    }
    const Vec2 vmin = v->rectMin(), vsize = v->size();
    const Vec2 vmax = vmin + vsize;
    // Content smaller than the view counts as filling it, around its pivot.
    const Vec2 pivot = c->pivot();
    // Content 100 wide in a view of 400 has an excess of 300: pivot 0.5 pads 150 on both sides and
    // rests it in the middle, pivot 0 pads the right and rests it at the left.
    if (cmax.x - cmin.x < vsize.x) {
        const float excess = vsize.x - (cmax.x - cmin.x);
        cmin.x -= excess * pivot.x;
        cmax.x += excess * (1 - pivot.x);
    }
    if (cmax.y - cmin.y < vsize.y) {
        const float excess = vsize.y - (cmax.y - cmin.y);
        cmin.y -= excess * pivot.y;
        cmax.y += excess * (1 - pivot.y);
    }
    // Along one axis: how far the moved content's edges lie outside the viewport's.
    auto axis = [](float viewMin, float viewMax, float contentMin, float contentMax, float d) {
        // With a view of 0..400 and content of 0..1000, d = 30 leaves a gap at the low edge and
        // gives -30; d = -650 ends the content at 350 and gives 50. The tolerance keeps rounding
        // from counting as a gap.
        const float minOff = viewMin - (contentMin + d), maxOff = viewMax - (contentMax + d);
        if (minOff < -0.001f) return minOff;
        if (maxOff > 0.001f) return maxOff;
        return 0.0f;
    };
    Vec2 off{};
    if (horizontal_) off.x = axis(vmin.x, vmax.x, cmin.x, cmax.x, delta.x);
    if (vertical_) off.y = axis(vmin.y, vmax.y, cmin.y, cmax.y, delta.y);
    return off;
}

void ScrollView::place(Vec2 anchored) {
    if (UIRect* c = content()) c->setAnchoredPosition(anchored);
}

template <class F> void ScrollView::tellListeners(F f) {
    const auto components = object().components();
    for (const auto& c : components)
        if (auto* l = dynamic_cast<DragListener*>(c.get()); l && c.get() != this && c->isLive()) f(*l);
}

void ScrollView::beginDrag(const DragEvent& e) {
    UIRect* c = content();
    if (!c) return;
    dragging_ = true;
    // Stops a glide that is still running; previous_ is reset too, so the first measured speed
    // covers only this drag.
    velocity_ = {};
    pointerStart_ = toLocal(e.position);
    contentStart_ = c->anchoredPosition();
    previous_ = contentStart_;
    tellListeners([&](DragListener& l) { l.onDragBegin(e); });
}

void ScrollView::drag(const DragEvent& e) {
    UIRect* c = content();
    if (!c || !dragging_) return;
    Vec2 d = toLocal(e.position) - pointerStart_;
    if (!horizontal_) d.x = 0;
    if (!vertical_) d.y = 0;
    // Counts from the drag's start, not from the last move, so corrections at the edge do not add
    // up and the content meets the finger again on the way back.
    Vec2 pos = contentStart_ + d;
    if (movementType_ != "unrestricted") {
        const Vec2 off = offsetFor(pos - c->anchoredPosition());
        pos = pos + off;
        if (movementType_ == "elastic") {
            const Vec2 view = viewSize();
            // pos is at the edge by now; the subtraction lets the content follow the finger part
            // of the way out again.
            if (off.x != 0) pos.x -= rubber(off.x, view.x);
            if (off.y != 0) pos.y -= rubber(off.y, view.y);
        }
    }
    place(pos);
    tellListeners([&](DragListener& l) { l.onDrag(e); });
}

void ScrollView::endDrag(const DragEvent& e) {
    if (!dragging_) return;
    dragging_ = false;
    tellListeners([&](DragListener& l) { l.onDragEnd(e); });
}

void ScrollView::update(float dt) {
    UIRect* c = content();
    if (!c || dt <= 0) return;
    const Vec2 start = c->anchoredPosition();
    Vec2 pos = start;
    if (!dragging_) {
        const Vec2 off = offsetFor({});
        // The rate is for a whole second, so dt is its exponent: 0.135 over 0.5 s leaves about 37
        // %.
        const float decay = std::pow(std::clamp(decelerationRate_, 0.0f, 1.0f), dt);
        float* p[2] = {&pos.x, &pos.y};
        float* v[2] = {&velocity_.x, &velocity_.y};
        const float o[2] = {off.x, off.y};
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType_ == "elastic" && o[axis] != 0) {
                // With elasticity 0.1, a frame of 1/60 s takes back about 49 % of the offset and
                // 0.1 s about 98 %; under half a unit it closes at once. The floor of 0.01 avoids
                // a division by zero.
                const float k = 1 - std::exp(-dt * 4 / std::max(elasticity_, 0.01f));
                *p[axis] += std::fabs(o[axis]) < 0.5f ? o[axis] : o[axis] * k;
                *v[axis] = 0;
            } else if (inertia_) {
                *v[axis] *= decay;
                if (std::fabs(*v[axis]) < 1) *v[axis] = 0;
                *p[axis] += *v[axis] * dt;
            } else {
                *v[axis] = 0;
            }
        }
        if (movementType_ == "clamped") {
            const Vec2 back = offsetFor(pos - start);
            pos = pos + back;
            if (back.x != 0) velocity_.x = 0;
            if (back.y != 0) velocity_.y = 0;
        }
        if (pos.x != start.x || pos.y != start.y) place(pos);
    } else {
        const Vec2 now = (pos - previous_) * (1 / dt);
        // At 1/60 s a sixth of the difference is taken in, which smooths jerky moves; from 0.1 s
        // on the newest speed replaces the old one.
        const float t = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (now - velocity_) * t;
    }
    previous_ = pos;
}

} // namespace woolly
