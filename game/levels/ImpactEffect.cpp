/*
 * Places a short-lived copy of the template at the striker's offset position and schedules its
 * removal.
 */
#include "game/levels/ImpactEffect.h"

#include "platform/core/Engine.h"

namespace woolly {

GameObject* ImpactEffect::spawnAt(GameObject& striker) const {
    Engine& engine = striker.engine();
    GameObject* copy = engine.instantiate(templateName);
    if (!copy) {
        engine.warn("no effect template \"" + std::string(templateName) + "\"");
        return nullptr;
    }
    const Vec3 at = striker.position();
    // A striker at (1, 2) using AxeChips gives (3.4, 3.2, 0).
    copy->setPosition({at.x + offset.x, at.y + offset.y, 0});
    copy->setParent(striker.parent(), true);
    engine.destroy(copy, lifetime);
    return copy;
}

} // namespace woolly
