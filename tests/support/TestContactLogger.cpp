/*
 * Turns each trigger contact into one log line, joining this object's name with the name carried
 * by the contact.
 */
#include "tests/support/TestContactLogger.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace woolly {

void TestContactLogger::bind(ComponentRegistry& registry) {
    registry.add<TestContactLogger>("TestContactLogger");
}

void TestContactLogger::onTriggerContact(const Contact& contact) {
    engine().log(object().name() + " touches " + contact.otherName);
}

} // namespace woolly
