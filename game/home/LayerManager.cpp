/*
 * Looks up the main camera once, then moves its own object along x in jumps to stay near it;
 * without a camera it stands still.
 */
#include "game/home/LayerManager.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace woolly {

void LayerManager::onFirstFrame() {
    if (Camera* main = Camera::main(engine())) cam = main->object().ref();
    if (engine().activeSceneName() == "_Splash") engine().loadScene("_Home");
}

void LayerManager::onFrame() {
    GameObject* camera = cam.get();
    if (!camera) return;
    const Vec3 p = object().position();
    // From x = 0, a camera at 51 moves it to 100.
    if (camera->position().x > p.x + 50) object().setPosition({p.x + 100, p.y, p.z});
}

} // namespace woolly
