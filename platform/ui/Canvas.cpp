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
        .field("camera", &Canvas::camera_);
}

void Canvas::setScreenSpace(bool screen) {
    renderMode_ = screen ? "screen" : "world";
    if (screen && created()) placeOnScreen();
}

Camera* Canvas::camera() const {
    if (auto* c = camera_.get()) return c;
    return Camera::main(engine());
}

void Canvas::setCamera(Camera* camera) {
    camera_ = camera ? camera->object().getRef<Camera>() : Ref<Camera>();
}

void Canvas::placeOnScreen() {
    GameObject& obj = object();
    if (auto* r = obj.get<UIRect>()) {
        r->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r->setPivot({0.5f, 0.5f});
        r->setSizeDelta({Renderer::kCanvasWidth, Renderer::kCanvasHeight});
    }
    const Vec3 p = obj.localPosition();
    obj.setPosition({Renderer::kCanvasWidth / 2, Renderer::kCanvasHeight / 2, p.z});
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
