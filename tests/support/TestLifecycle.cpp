/*
 * Writes one log line per lifecycle step and, from the first frame, schedules the optional
 * activation and scene load by method name.
 */
#include "tests/support/TestLifecycle.h"

#include "platform/core/Engine.h"

namespace woolly {

void TestLifecycle::note(const std::string& step) {
    engine().log(object().name() + " " + step);
}

void TestLifecycle::onCreate() {
    note("create");
}
void TestLifecycle::onEnable() {
    note("enable");
}
void TestLifecycle::onDisable() {
    note("disable");
}
void TestLifecycle::onDestroy() {
    note("destroy");
}

void TestLifecycle::onFirstFrame() {
    note("first frame");
    // A negative delay, the default, means no call; zero still schedules one.
    if (ActivateAfter >= 0) callLater("ActivateTarget", ActivateAfter);
    if (LoadAfter >= 0) callLater("LoadNext", LoadAfter);
}

void TestLifecycle::onFrame() {
    // Without LogFrames only the first frame is logged, which keeps the log short.
    if (LogFrames || !loggedFrame_) note("frame");
    loggedFrame_ = true;
}

void TestLifecycle::ActivateTarget() {
    if (GameObject* t = Target.get()) t->setActive(true);
}

void TestLifecycle::LoadNext() {
    engine().loadScene(NextScene);
}

} // namespace woolly
