/*
 * Keeps one reachability object per engine, so the setup and later script actions change the same
 * flag.
 */
#include "platform/ads/Reachability.h"

#include "platform/core/Engine.h"

#include <memory>

namespace woolly {

Reachability& Reachability::of(Engine& engine) {
    if (auto* existing = engine.system<Reachability>()) return *existing;
    return *engine.addSystem(std::make_unique<Reachability>());
}

} // namespace woolly
