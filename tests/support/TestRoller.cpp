/*
 * A named repeating call draws, logs and counts rolls until it cancels itself.
 */
#include "tests/support/TestRoller.h"

#include "platform/core/Engine.h"

namespace woolly {

void TestRoller::onFirstFrame() {
    callRepeating("Roll", Interval, Interval);
}

void TestRoller::Roll() {
    // The upper bound is exclusive: 6 sides give range(1, 7), so 1 to 6.
    const int value = engine().random().range(1, Sides + 1);
    engine().log("roll " + std::to_string(value));
    if (++rolled_ >= Rolls) {
        cancelCall("Roll");
        engine().log("done rolling");
    }
}

} // namespace woolly
