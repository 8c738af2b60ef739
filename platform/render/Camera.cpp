/*
 * Converts between world and canvas with one scale and a shift that puts the object's position at
 * the centre of the safe area. Enabled cameras enter the renderer's list, which main searches, and
 * leave it when disabled. The matrix is rebuilt on each conversion, so a changed size, position or
 * safe area takes effect at once.
 */
#include "platform/render/Camera.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace woolly {

void Camera::bind(ComponentRegistry& registry) {
    registry.add<Camera>("Camera").field("size", &Camera::size_).field("background", &Camera::background_);
}

Camera* Camera::main(Engine& engine) {
    const LiveList<Camera>& cameras = Renderer::of(engine).cameras();
    if (Camera* c = cameras.first([](const Camera& k) { return k.object().tag() == "MainCamera"; })) return c;
    return cameras.first();
}

void Camera::onEnable() {
    if (auto* r = engine().system<Renderer>()) r->cameras().add(*this);
}

void Camera::onDisable() {
    if (auto* r = engine().system<Renderer>()) r->cameras().remove(*this);
}

const SafeArea& Camera::frameArea() const {
    static const SafeArea whole;
    const Renderer* r = engine().system<Renderer>();
    return r ? r->safeArea() : whole;
}

float Camera::canvasPerUnit() const {
    // With size 5 and a safe area 1000 high, one world unit is 100 canvas units.
    return frameArea().height() / (2 * std::max(size_, 0.001f));
}

Affine2 Camera::viewMatrix() const {
    const float k = canvasPerUnit();
    const Vec3 p = object().position();
    const Vec2 c = frameArea().centre();
    return {k, 0, 0, k, c.x - p.x * k, c.y - p.y * k};
}

Vec2 Camera::worldToCanvas(Vec2 world) const {
    return viewMatrix().apply(world);
}

Vec2 Camera::canvasToWorld(Vec2 canvas) const {
    return viewMatrix().inverse().apply(canvas);
}

} // namespace woolly
