/*
 * Keeps a screen canvas's object and rectangle fitted to its area, and enrols enabled canvases
 * with the UISystem. Placement happens in onCreate and again when a setter changes the mode or the
 * full-screen flag; a setter called before creation only stores its value, which onCreate then
 * applies. placeOnScreen() takes its numbers from area(), while world canvases keep their own
 * transform.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace woolly {

void Canvas::bind(ComponentRegistry& registry) {
    registry.add<Canvas>("Canvas")
        .field("renderMode", &Canvas::renderMode_)
        .field("sortingOrder", &Canvas::sortingOrder_)
        .field("camera", &Canvas::camera_)
        .field("fullScreen", &Canvas::fullScreen_);
}

void Canvas::setScreenSpace(bool screen) {
    renderMode_ = screen ? "screen" : "world";
    // Switching to world leaves the object where the last screen placement put it.
    if (screen && created()) placeOnScreen();
}

void Canvas::setFullScreen(bool full) {
    fullScreen_ = full;
    if (screenSpace() && created()) placeOnScreen();
}

Camera* Canvas::camera() const {
    if (auto* c = camera_.get()) return c;
    return Camera::main(engine());
}

void Canvas::setCamera(Camera* camera) {
    camera_ = camera ? camera->object().getRef<Camera>() : Ref<Camera>();
}

// A default SafeArea stands for the whole screen, and is also the answer when there is no Renderer
// to ask.
SafeArea Canvas::area() const {
    if (fullScreen_ || !screenSpace()) return {};
    const Renderer* r = engine().system<Renderer>();
    return r ? r->safeArea() : SafeArea{};
}

Vec2 Canvas::screenSize() const {
    const SafeArea a = area();
    return {a.width(), a.height()};
}

void Canvas::placeOnScreen() {
    GameObject& obj = object();
    const SafeArea a = area();
    if (auto* r = obj.get<UIRect>()) {
        // With both anchors on one point, the size delta is the rectangle's full size.
        r->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r->setPivot({0.5f, 0.5f});
        r->setSizeDelta({a.width(), a.height()});
    }
    const Vec3 p = obj.localPosition();
    const Vec2 c = a.centre();
    obj.setPosition({c.x, c.y, p.z});
    obj.setLocalRotation(0);
    obj.setLocalScale({1, 1, 1});
}

void Canvas::onCreate() {
    if (screenSpace()) placeOnScreen();
}

void Canvas::onEnable() {
    if (auto* ui = engine().system<UISystem>()) ui->canvases().add(*this);
}

void Canvas::onDisable() {
    if (auto* ui = engine().system<UISystem>()) ui->canvases().remove(*this);
}

} // namespace woolly
