/*
 * Makes the test scripts known to the component registry by name and packs that step, together
 * with the test asset directory, into the content handed to the game. The registration function is
 * passed on uncalled, so the classes exist in a registry only once the receiver of the content has
 * run it.
 */
#include "tests/support/TestSupport.h"

#include "game/levels/LevelScripts.h"
#include "platform/core/ComponentRegistry.h"
#include "tests/support/TestAdClient.h"
#include "tests/support/TestContactLogger.h"
#include "tests/support/TestLevelOption.h"
#include "tests/support/TestLifecycle.h"
#include "tests/support/TestOption.h"
#include "tests/support/TestRoller.h"
#include "tests/support/TestSheepDriver.h"

namespace woolly {

void registerTestSupport(ComponentRegistry& registry) {
    registry.add<TestRoller>("TestRoller")
        .field("Sides", &TestRoller::Sides)
        .field("Rolls", &TestRoller::Rolls)
        .field("Interval", &TestRoller::Interval)
        .op("Roll", &TestRoller::Roll);
    registry.add<TestLifecycle>("TestLifecycle")
        .field("Target", &TestLifecycle::Target)
        .field("ActivateAfter", &TestLifecycle::ActivateAfter)
        .field("NextScene", &TestLifecycle::NextScene)
        .field("LoadAfter", &TestLifecycle::LoadAfter)
        .field("LogFrames", &TestLifecycle::LogFrames)
        .op("ActivateTarget", &TestLifecycle::ActivateTarget)
        .op("LoadNext", &TestLifecycle::LoadNext);
    // The two Request methods get no operation name, so C++ code can call them but a lookup by
    // name can't find them.
    registry.add<TestAdClient>("TestAdClient")
        .field("InterstitialTimes", &TestAdClient::InterstitialTimes)
        .field("RewardedTimes", &TestAdClient::RewardedTimes)
        .field("Banner", &TestAdClient::Banner)
        .op("ShowInterstitial", &TestAdClient::ShowInterstitial)
        .op("ShowRewarded", &TestAdClient::ShowRewarded)
        .op("GameButton", &TestAdClient::GameButton);
    registry.add<TestOption>("TestOption")
        .field("IsRightOption", &TestOption::IsRightOption)
        .field("After", &TestOption::After)
        .op("ClearHere", &TestOption::ClearHere)
        .op("FailHere", &TestOption::FailHere);
    // IsRightOption is inherited and isn't listed here, though Decide depends on it.
    registerLevelScript<TestLevelOption>(registry, "TestLevelOption")
        .field("After", &TestLevelOption::After)
        .op("Decide", &TestLevelOption::Decide);
    // These two register through their own static bind, so a new field of theirs is added there.
    TestSheepDriver::bind(registry);
    TestContactLogger::bind(registry);
}

GameContent testContent() {
    GameContent content;
    // The directory is a build-time macro, so it is fixed when this file is compiled.
    content.assetOverlays.push_back(WOOLLY_TEST_ASSET_DIR);
    content.registerClasses = registerTestSupport;
    return content;
}

} // namespace woolly
