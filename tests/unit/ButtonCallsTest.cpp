// A button's calls bound in scene data run before the listeners added from code, and
// removeAllListeners takes both away.
#include "EngineTestSupport.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

namespace woolly::test {
namespace {

TEST(ButtonCalls, DataCallsRunFirstAndRemoveAllTakesBoth) {
    UIFixture f;
    registerRecorder(f.engine.registry());
    Recorder::journal().clear();
    GameObject* c = f.canvas("C");
    Button* b = f.button(c, "NextBtn", {500, 500}, {200, 100});
    GameObject* manager = f.engine.createObject("GameManager");
    auto recorder = f.engine.registry().make("Recorder");
    manager->addComponent(recorder);
    // Adding the recorder can journal its own create and enable entries, so the journal is emptied
    // again to leave only what the touch causes.
    Recorder::journal().clear();

    CallBinding ping;
    ping.target = manager->ref();
    ping.script = "Recorder";
    ping.op = "Ping";
    CallBinding pong = ping;
    pong.op = "Pong";
    FieldValue calls;
    calls.v = std::vector<FieldValue>{FieldValue{ping}, FieldValue{pong}};
    const FieldInfo* onClick = f.engine.registry().find("Button")->field("onClick");
    ASSERT_NE(onClick, nullptr);
    // The assignment reports a problem as text, so an empty string means the list of calls was
    // accepted.
    ASSERT_EQ(onClick->assign(*b, calls), "");

    b->addListener([] { Recorder::journal().push_back("code"); });
    f.touch({500, 500});
    EXPECT_EQ(Recorder::journal(),
              (std::vector<std::string>{"GameManager:Ping", "GameManager:Pong", "code"}));

    b->removeAllListeners();
    // The new listener shows that the button still responds after the removal. Had the calls from
    // data survived, the two manager entries would stand in the journal before "new".
    b->addListener([] { Recorder::journal().push_back("new"); });
    Recorder::journal().clear();
    f.touch({500, 500});
    EXPECT_EQ(Recorder::journal(), (std::vector<std::string>{"new"}));
}

} // namespace
} // namespace woolly::test
