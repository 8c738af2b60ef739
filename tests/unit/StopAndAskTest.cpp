// A decision stop's own sound and its panel's figure come from the stop's data.
#include "game/play/StopAndAsk.h"

#include "platform/skeletal/SkeletalAnimation.h"
#include "tests/unit/GameHarness.h"

using namespace woolly;
using namespace woolly::test;

namespace {

// One row of the table below: the settings put on the stop before it is reached, and the text its
// one sound line must hold.
struct SoundCase {
    const char* name;
    StopSound play;
    float volume;
    const char* expected; // the trace line's tail, or nullptr for no sound of the stop's own
};

// Both patterns end in a closing quote, so asking for "fail" does not also bring in a clip whose
// name only begins with it.
std::vector<std::string> soundsOf(GameHarness& g, const std::string& clip) {
    std::vector<std::string> out;
    for (const auto& l : g.engine.trace().lines())
        if (l.find("\"ev\":\"sound\"") != std::string::npos &&
            l.find("\"clip\":\"" + clip + "\"") != std::string::npos)
            out.push_back(l);
    return out;
}

} // namespace

TEST(StopAndAsk, TheStopsOwnSoundPlaysAsItsDataSays) {
    const SoundCase cases[] = {
        {"none", StopSound::None, 0.4f, nullptr},
        {"loop at 0.4", StopSound::Loop, 0.4f, "\"volume\":0.4,\"loop\":true}"},
        {"loop at 1", StopSound::Loop, 1.0f, "\"volume\":1,\"loop\":true}"},
        {"once at 0.4", StopSound::Once, 0.4f, "\"volume\":0.4,\"loop\":false}"},
    };
    // Each row gets its own game and so its own trace: a sound line from one row cannot be counted
    // in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness g;
        g.start("_TestOneStop");
        auto* stop = g.find("90.1")->get<StopAndAsk>();
        // Set after the scene starts but before the run goes on to the stop event, so the stop
        // meets these values when it is reached.
        stop->LoopClip = {"fail"};
        stop->SoundPlay = c.play;
        stop->SoundVolume = c.volume;
        ASSERT_TRUE(g.until("\"ev\":\"stop\""));
        const auto lines = soundsOf(g, "fail");
        // A stop without a sound must leave no line at all, and there is then no lines[0] to look
        // into.
        if (!c.expected) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // Exactly one line is wanted even for a loop, and the next check reads lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }
}

TEST(StopAndAsk, TheLittleSheepVoicesPlayWithoutTheStopsClip) {
    GameHarness g;
    g.start("_TestOneStop");
    auto* stop = g.find("90.1")->get<StopAndAsk>();
    stop->SoundPlay = StopSound::LittleSheeps;
    ASSERT_TRUE(g.until("\"ev\":\"stop\""));
    // The clip name is left open at its end, so any clip beginning with little_baa_ will do.
    EXPECT_TRUE(g.until("\"clip\":\"little_baa_", 0));
}

TEST(StopAndAsk, APanelFigureStandsStillOnlyWhereTheStopSaysSo) {
    for (bool still : {false, true}) {
        SCOPED_TRACE(still ? "still" : "moving");
        GameHarness g;
        g.start("_TestOneStop");
        g.find("90.1")->get<StopAndAsk>()->PanelFigureStill = still;
        // The panel is found by its place in the tree: first child, first child, fourth child,
        // then the child named like the stop. Reordering those children breaks this walk.
        GameObject* bubble = g.gm().object().childAt(0);
        GameObject* panel = bubble->childAt(0)->childAt(3)->findChild("90.1");
        ASSERT_NE(panel, nullptr);
        // Added before the stop event, so the figure is already on the panel when the stop acts on
        // it.
        auto* figure = panel->add<SkeletalAnimation>();
        ASSERT_TRUE(g.until("\"ev\":\"stop\""));
        EXPECT_EQ(figure->enabled(), !still);
    }
}
