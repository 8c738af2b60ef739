/*
 * Flattens the live canvases into one list of graphics in paint order and uses that list for
 * drawing, hit testing and finding buttons by name. Pointer events are handled in input(): a press
 * remembers the button and scroll view under it, movement past a threshold turns it into a drag,
 * and a release without a drag becomes a tap. Scroll views advance in lateFrame(), and collect()
 * hands the shown graphics to the renderer's draw list. The list is rebuilt on each request, so it
 * reflects the objects as they are at that moment.
 */
#include "platform/ui/UISystem.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UIRect.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {

// Climbs to the root without stopping at the first match, so the last live canvas found, the
// outermost, wins. Canvases that are not live are passed over, and the result is null when there
// is none.
Canvas* outermostCanvas(GameObject& object) {
    Canvas* found = nullptr;
    for (GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->get<Canvas>(); c && c->isLive()) found = c;
    return found;
}

// The square root of the area factor, one number for uneven scales too: 2 by 8 gives 4. The
// absolute value keeps mirrored objects positive.
float scaleOf(const Affine2& m) {
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

bool inside(const DrawClip& c, Vec2 p) {
    return p.x >= c.x0 && p.x <= c.x1 && p.y >= c.y0 && p.y <= c.y1;
}

} // namespace

UISystem& UISystem::of(Engine& engine) {
    if (auto* ui = engine.system<UISystem>()) return *ui;
    // Makes sure the input system exists before the UI that takes its events.
    Input::of(engine);
    auto* ui = engine.addSystem(std::make_unique<UISystem>(engine));
    Renderer::of(engine).addSource(ui);
    return *ui;
}

UISystem::UISystem(Engine& engine) : engine_(engine) {
    // What went live before the UI existed joins now; later ones join themselves.
    for (Canvas* c : engine.findAllByType<Canvas>())
        canvases_.add(*c);
    for (ScrollView* s : engine.findAllByType<ScrollView>())
        scrollViews_.add(*s);
}

UISystem::~UISystem() {
    // Looks the renderer up with system() rather than of(), since there is nothing to unregister
    // from if none exists. The renderer was given a raw pointer to this object, which must not
    // outlive it.
    if (auto* r = engine_.system<Renderer>()) r->removeSource(this);
}

void UISystem::setSelected(GameObject* object) {
    selected_ = object ? object->ref() : Ref<GameObject>();
}

// Below a screen canvas, world coordinates already are canvas units, so the inverse matrix is
// enough. Below a world canvas the point first goes through the camera; with no camera it is used
// unchanged.
Vec2 UISystem::canvasToLocal(GameObject& object, Vec2 canvasPoint) {
    Vec2 p = canvasPoint;
    if (Canvas* c = outermostCanvas(object); c && !c->screenSpace())
        if (Camera* cam = c->camera()) p = cam->canvasToWorld(p);
    return object.worldMatrix().inverse().apply(p);
}

// Appends an object's graphics before those of its children, so children paint over parents and
// later siblings over earlier ones. The clip is passed by value, so a mask narrows its own subtree
// and leaves siblings alone. An inactive object ends the walk for everything below it.
void UISystem::visit(GameObject& object, Canvas& canvas, bool clipped, DrawClip clip,
                     std::vector<UIElement>& out) {
    if (!object.activeInHierarchy()) return;
    const Affine2 m = object.worldMatrix();
    if (auto* mask = object.get<RectMask>(); mask && mask->isLive()) {
        const Vec2 lo = UIRect::of(object) ? UIRect::of(object)->rectMin() : Vec2{};
        const Vec2 size = UIRect::sizeOf(object);
        DrawClip box{1e30f, 1e30f, -1e30f, -1e30f};
        for (Vec2 corner : {lo, Vec2{lo.x + size.x, lo.y}, Vec2{lo.x, lo.y + size.y}, lo + size}) {
            const Vec2 p = m.apply(corner);
            box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x),
                   std::max(box.y1, p.y)};
        }
        // Nested masks intersect: 0..100 inside 60..200 leaves 60..100. Masks that don't overlap
        // give a box whose low side exceeds its high side, and inside() then rejects all points.
        if (clipped)
            box = {std::max(box.x0, clip.x0), std::max(box.y0, clip.y0), std::min(box.x1, clip.x1),
                   std::min(box.y1, clip.y1)};
        clip = box;
        clipped = true;
    }
    // The mask was applied above, so it also clips graphics on its own object. Disabled or
    // transparent graphics are still listed, which is why the users of the list test shown()
    // themselves.
    for (const auto& c : object.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || c->destroyed()) continue;
        UIElement e;
        e.object = &object;
        e.graphic = g;
        e.canvas = &canvas;
        e.space = canvas.screenSpace() ? DrawSpace::Screen : DrawSpace::World;
        e.order = canvas.sortingOrder();
        e.depth = canvas.object().position().z;
        e.toSpace = m;
        e.clipped = clipped;
        e.clip = clip;
        e.pixelScale = scaleOf(m);
        if (!canvas.screenSpace())
            if (Camera* cam = canvas.camera()) e.pixelScale *= cam->canvasPerUnit();
        out.push_back(e);
    }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        visit(*object.childAt(i), canvas, clipped, clip, out);
}

// Starts from outermost canvases alone, because visit() already reaches the contents of nested
// ones and they would otherwise appear twice. World canvases sort before screen canvases, then by
// sortingOrder; the stable sort keeps ties in the order canvases_ yields them.
std::vector<UIElement> UISystem::elements() {
    std::vector<Canvas*> canvases;
    canvases_.forEach([&](Canvas& c) {
        if (outermostCanvas(c.object()) == &c) canvases.push_back(&c);
    });
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        if (a->screenSpace() != b->screenSpace()) return !a->screenSpace();
        return a->sortingOrder() < b->sortingOrder();
    });
    std::vector<UIElement> out;
    for (Canvas* c : canvases)
        visit(c->object(), *c, false, {}, out);
    return out;
}

// Walks the paint order backwards, so the first graphic that accepts the point is the topmost one.
GameObject* UISystem::hitTest(Vec2 canvasPoint) {
    const auto list = elements();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const UIElement& e = *it;
        if (!e.graphic->shown() || !e.graphic->raycastTarget()) continue;
        Vec2 p = canvasPoint;
        if (e.space == DrawSpace::World) {
            Camera* cam = e.canvas->camera();
            if (!cam) continue;
            p = cam->canvasToWorld(p);
        }
        if (e.clipped && !inside(e.clip, p)) continue;
        // A matrix squashed to nearly zero area has no usable inverse, and such an object can't be
        // touched anyway.
        if (std::fabs(e.toSpace.a * e.toSpace.d - e.toSpace.b * e.toSpace.c) < 1e-12f) continue;
        if (e.graphic->contains(e.toSpace.inverse().apply(p))) return e.object;
    }
    return nullptr;
}

Button* UISystem::findShownButton(const std::string& nameOrPath, std::string* why) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto slash = nameOrPath.find('/', start);
        parts.push_back(
            nameOrPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // Compares from the last part upwards, so a path need not start at the root: "Panel/Close"
    // matches any Close whose direct parent is Panel.
    auto matches = [&](GameObject& obj) {
        GameObject* o = &obj;
        for (auto it = parts.rbegin(); it != parts.rend(); ++it, o = o->parent())
            if (!o || o->name() != *it) return false;
        return true;
    };
    bool anyNamed = false;
    const auto list = elements();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const UIElement& e = *it;
        auto* b = e.object->get<Button>();
        if (!b || !b->isLive() || !matches(*e.object)) continue;
        // Set before the visibility tests, so that the failure message can tell a hidden button
        // from a missing one.
        anyNamed = true;
        if (!e.graphic->shown()) continue;
        const Vec2 lo = e.graphic->rectMin(), size = e.graphic->rectSize();
        if (size.x <= 0 || size.y <= 0 || scaleOf(e.toSpace) < 1e-6f) continue;
        Vec2 centre = e.toSpace.apply(lo + size * 0.5f);
        // The clip is in draw space, so this test must come before a world canvas's centre is
        // converted to canvas units.
        if (e.clipped && !inside(e.clip, centre)) continue;
        if (e.space == DrawSpace::World) {
            Camera* cam = e.canvas->camera();
            if (!cam) continue;
            centre = cam->worldToCanvas(centre);
        }
        if (centre.x < 0 || centre.y < 0 || centre.x > Renderer::kCanvasWidth ||
            centre.y > Renderer::kCanvasHeight)
            continue;
        // Another canvas drawn over it that takes the finger there (a shown full-screen ad)
        // hides the button from a finger.
        if (GameObject* top = hitTest(centre); top && outermostCanvas(*top) != e.canvas) continue;
        return b;
    }
    if (why)
        *why = anyNamed ? "button \"" + nameOrPath + "\" is not shown"
                        : "no button \"" + nameOrPath + "\" is shown";
    return nullptr;
}

void UISystem::writeTap(GameObject* target, bool handled) {
    engine_.trace().write(
        "tap", {{"target", target ? TraceValue(target->name()) : TraceValue(nullptr)}, {"handled", handled}});
}

void UISystem::tapButton(Button& button) {
    // Traced before the click, so lines written by the click's handlers come after their tap.
    writeTap(&button.object(), true);
    setSelected(&button.object());
    button.click();
}

void UISystem::pointerDown(Vec2 p) {
    down_ = true;
    dragging_ = false;
    pressAt_ = lastAt_ = p;
    GameObject* hit = hitTest(p);
    pressHit_ = hit ? hit->ref() : Ref<GameObject>();
    pressButton_ = {};
    pressScroll_ = {};
    Canvas* canvas = hit ? outermostCanvas(*hit) : nullptr;
    // Finds the nearest live button and the nearest live scroll view separately, up to the
    // canvas's object. A button inside a scroll view therefore yields both, and the movement that
    // follows decides which one gets the gesture.
    for (GameObject* o = hit; o; o = o->parent()) {
        if (!pressButton_)
            if (auto* b = o->get<Button>(); b && b->isLive()) pressButton_ = o->getRef<Button>();
        if (!pressScroll_)
            if (auto* s = o->get<ScrollView>(); s && s->isLive()) pressScroll_ = o->getRef<ScrollView>();
        if (canvas && o == &canvas->object()) break;
    }
    if (auto* b = pressButton_.get()) b->setPressed(true);
}

void UISystem::pointerMove(Vec2 p) {
    if (!down_) return;
    const Vec2 delta = p - lastAt_;
    lastAt_ = p;
    ScrollView* s = pressScroll_.get();
    // Squared lengths are compared, which saves a square root. Crossing the threshold drops the
    // button even with no scroll view there, so the release can no longer click it. The same event
    // then falls through to the first drag() call, after beginDrag().
    if (!dragging_ && (p - pressAt_).sqrMagnitude() > kDragThreshold * kDragThreshold) {
        // A drag, not a tap: of the scroll view under the finger, if any.
        dragging_ = true;
        if (auto* b = pressButton_.get()) b->setPressed(false);
        pressButton_ = {};
        if (s) s->beginDrag({p, p - pressAt_, pressAt_});
    }
    if (dragging_ && s) s->drag({p, delta, pressAt_});
}

void UISystem::pointerUp(Vec2 p) {
    if (!down_) return;
    // Runs a last move for a release at a new place, so that a jump past the threshold counts as a
    // drag and not a tap.
    if (p.x != lastAt_.x || p.y != lastAt_.y) pointerMove(p);
    down_ = false;
    if (dragging_) {
        dragging_ = false;
        if (auto* s = pressScroll_.get()) s->endDrag({p, {0, 0}, pressAt_});
        pressScroll_ = {};
        return;
    }
    Button* b = pressButton_.get();
    if (b) b->setPressed(false);
    pressButton_ = {};
    pressScroll_ = {};
    // Checked again because the button may have been disabled or deactivated while held; the
    // release then counts as an unhandled tap and clears the selection.
    if (b && b->isLive()) {
        tapButton(*b);
        return;
    }
    writeTap(pressHit_.get(), false);
    setSelected(nullptr);
}

void UISystem::processInput() {
    // Several events can arrive within a frame; they are replayed in the order taken, so a quick
    // press and release still makes a tap.
    for (const PointerEvent& e : Input::of(engine_).takePointerEvents()) {
        switch (e.kind) {
        case PointerEvent::Kind::Down:
            pointerDown(e.position);
            break;
        case PointerEvent::Kind::Move:
            pointerMove(e.position);
            break;
        case PointerEvent::Kind::Up:
            pointerUp(e.position);
            break;
        }
    }
}

void UISystem::input(Engine&) {
    processInput();
}

void UISystem::lateFrame(Engine&, float dt) {
    scrollViews_.forEach([dt](ScrollView& s) { s.update(dt); });
}

void UISystem::collect(Engine& engine, DrawList& list) {
    Renderer* renderer = engine.system<Renderer>();
    Button* pressed = pressButton_.get();
    Graphic* pressedLook = pressed ? pressed->image() : nullptr;
    // Art and text are rasterized for the output's pixels, not the canvas's.
    const float outputPixels = renderer ? renderer->outputScale() : 1.0f;
    for (const UIElement& e : elements()) {
        if (!e.graphic->shown()) continue;
        UIDrawContext ctx;
        ctx.list = &list;
        ctx.sprites = renderer ? renderer->sprites() : nullptr;
        ctx.space = e.space;
        ctx.order = e.order;
        ctx.depth = e.depth;
        ctx.toSpace = e.toSpace;
        // Points into the element list of this loop, so it is valid only until collect() returns.
        ctx.clip = e.clipped ? &e.clip : nullptr;
        // With an element scale of 1 and an output scale of 0.5, a font size of 40 is rasterized
        // at 20 pixels.
        ctx.pixelScale = e.pixelScale * outputPixels;
        // Dims the held button's image; the tint goes once the finger lifts or the press becomes a
        // drag.
        if (pressedLook && e.graphic == pressedLook && down_) ctx.tint = {0.85f, 0.85f, 0.85f, 1};
        e.graphic->build(ctx);
    }
}

} // namespace woolly
