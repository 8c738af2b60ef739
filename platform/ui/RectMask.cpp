/*
 * Registers the mask without fields; UISystem::visit does the clipping.
 */
#include "platform/ui/RectMask.h"

#include "platform/core/ComponentRegistry.h"

namespace woolly {

void RectMask::bind(ComponentRegistry& registry) {
    registry.add<RectMask>("RectMask");
}

} // namespace woolly
