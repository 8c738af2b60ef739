#include "app/GameRegistry.h"

#include "platform/audio/AudioClasses.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/skeletal/SkeletalClasses.h"
#include "tests/support/TestSupport.h"

namespace woolly {

void registerGameClasses(ComponentRegistry& registry) {
    registerAudioClasses(registry);
    registerSkeletalClasses(registry);
    // Small scripts that the scenario scenes under assets/scenes/_Test* use.
    registerTestSupport(registry);
}

} // namespace woolly
