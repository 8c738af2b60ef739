#include "platform/render/Camera.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace woolly {

void Camera::bind(ComponentRegistry& registry) {
    registry.add<Camera>("Camera").field("size", &Camera::size_).field("background", &Camera::background_);
}

Camera* Camera::main(Engine& engine) {
    Camera* first = nullptr;
    for (Camera* c : engine.findAllByType<Camera>()) {
        if (c->object().tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::canvasPerUnit() const {
    return Renderer::kCanvasHeight / (2 * std::max(size_, 0.001f));
}

Affine2 Camera::viewMatrix() const {
    const float k = canvasPerUnit();
    const Vec3 p = object().position();
    return {k, 0, 0, k, Renderer::kCanvasWidth / 2 - p.x * k, Renderer::kCanvasHeight / 2 - p.y * k};
}

Vec2 Camera::worldToCanvas(Vec2 world) const {
    return viewMatrix().apply(world);
}

Vec2 Camera::canvasToWorld(Vec2 canvas) const {
    return viewMatrix().inverse().apply(canvas);
}

} // namespace woolly
