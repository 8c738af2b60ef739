// The lists of live components that systems keep: attach order whatever the enabling order,
// and walks that stay sound while members join and leave.
#include "platform/core/LiveList.h"

#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/unit/EngineTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace woolly;
using namespace woolly::test;

namespace {

struct Member : Component {};

std::vector<std::string> names(LiveList<Member>& list) {
    std::vector<std::string> out;
    list.forEach([&](Member& m) { out.push_back(m.object().name()); });
    return out;
}

} // namespace

TEST(LiveList, KeepsAttachOrderWhateverTheOrderOfJoiningAndLeaving) {
    EngineFixture fx;
    LiveList<Member> list;
    std::vector<Member*> m;
    for (const char* n : {"A", "B", "C", "D"})
        m.push_back(fx.engine.createObject(n)->add<Member>());
    for (int i : {2, 0, 3, 1})
        list.add(*m[static_cast<std::size_t>(i)]);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C", "D"}));
    list.remove(*m[1]);
    list.remove(*m[1]); // twice is once
    list.add(*m[0]);    // a member joining again stays once
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "C", "D"}));
    list.add(*m[1]);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(list.size(), 4u);
    // Many leaving (a scene going) and a few coming back keep the order too.
    for (Member* x : m)
        list.remove(*x);
    EXPECT_TRUE(list.empty());
    list.add(*m[3]);
    list.add(*m[0]);
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "D"}));
}

TEST(LiveList, AWalkSkipsLeaversAndLeavesJoinersForTheNextWalk) {
    EngineFixture fx;
    LiveList<Member> list;
    std::vector<Member*> m;
    for (const char* n : {"A", "B", "C"})
        m.push_back(fx.engine.createObject(n)->add<Member>());
    list.add(*m[0]);
    list.add(*m[2]);
    std::vector<std::string> seen;
    list.forEach([&](Member& x) {
        seen.push_back(x.object().name());
        if (&x == m[0]) {
            list.remove(*m[2]); // not reached yet: skipped
            list.add(*m[1]);    // joins after this walk
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"A"}));
    EXPECT_EQ(names(list), (std::vector<std::string>{"A", "B"}));
}

TEST(LiveList, TheRendererSeesSpriteRenderersAsTheyGoLiveAndStop) {
    EngineFixture fx;
    auto* early = fx.engine.createObject("Early")->add<SpriteRenderer>();
    Renderer& r = Renderer::of(fx.engine); // made after the first one went live
    GameObject* parent = fx.engine.createObject("Parent");
    auto* late = fx.engine.createObject("Late", parent)->add<SpriteRenderer>();
    EXPECT_TRUE(r.spriteRenderers().contains(*early));
    EXPECT_TRUE(r.spriteRenderers().contains(*late));
    parent->setActive(false);
    early->setEnabled(false);
    EXPECT_TRUE(r.spriteRenderers().empty());
    parent->setActive(true);
    fx.engine.destroy(parent);
    fx.engine.advanceFrame();
    EXPECT_TRUE(r.spriteRenderers().empty());
}
