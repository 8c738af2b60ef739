/*
 * Writes a `ui` trace line whenever the component is enabled or disabled, using the value the
 * registered `Name` field holds at that moment.
 */
#include "platform/headless/UiTraceTag.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace woolly {

void UiTraceTag::bind(ComponentRegistry& registry) {
    registry.add<UiTraceTag>("UiTraceTag").field("Name", &UiTraceTag::Name);
}

void UiTraceTag::onEnable() {
    engine().trace().write("ui", {{"name", Name}, {"shown", true}});
}

void UiTraceTag::onDisable() {
    engine().trace().write("ui", {{"name", Name}, {"shown", false}});
}

} // namespace woolly
