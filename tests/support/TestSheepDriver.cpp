/*
 * Plays a configured list of skeletal animations one at a time on a repeating timer. The first
 * frame starts the timer by operation name, each call of PlayNext uses up one index, and the call
 * that takes the last name stops the timer.
 */
#include "tests/support/TestSheepDriver.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

#include <cstdlib>

namespace woolly {

void TestSheepDriver::bind(ComponentRegistry& registry) {
    // callRepeating and cancelCall find the operation by the string "PlayNext", so that string and
    // those two calls must change together.
    registry.add<TestSheepDriver>("TestSheepDriver")
        .field("Sheep", &TestSheepDriver::Sheep)
        .field("Names", &TestSheepDriver::Names)
        .field("Speeds", &TestSheepDriver::Speeds)
        .field("Interval", &TestSheepDriver::Interval)
        .field("Flush", &TestSheepDriver::Flush)
        .op("PlayNext", &TestSheepDriver::PlayNext);
}

void TestSheepDriver::onFirstFrame() {
    if (!Names.empty()) callRepeating("PlayNext", Interval, Interval);
}

void TestSheepDriver::PlayNext() {
    if (next_ >= Names.size()) return;
    const std::size_t i = next_++;
    // Cancelled before the sheep is looked up, so the timer also ends when there is no sheep. With
    // two names, the second call raises next_ to 2 and cancels.
    if (next_ >= Names.size()) cancelCall("PlayNext");
    SkeletalAnimation* sheep = Sheep.get();
    if (!sheep) {
        engine().warn("TestSheepDriver on '" + object().name() + "' has no sheep");
        return;
    }
    const std::string& name = Names[i];
    // atoi stops at the first character that is no digit, and a name without a leading number
    // gives 0, hence -1, which is played on track 0.
    const int track = std::atoi(name.c_str()) - 1;
    sheep->clearTracks();
    sheep->setAnimation(track < 0 ? 0 : track, name, true);
    sheep->setSpeed(i < Speeds.size() ? Speeds[i] : 1.0f);
    if (Flush) sheep->flushAnimTrace();
    engine().log(sheep->object().name() + " plays " + name);
}

} // namespace woolly
