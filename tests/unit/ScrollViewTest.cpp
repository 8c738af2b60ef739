// The scroll view: content follows the finger, drag events reach the object's listeners,
// the content glides on after release and slows down, and springs back from its edges.
#include "platform/ui/ScrollView.h"

#include "UITestSupport.h"
#include "platform/ui/DragListener.h"
#include "platform/ui/RectMask.h"

#include <cmath>
#include <gtest/gtest.h>

namespace woolly::test {
namespace {

class DragRecorder : public Component, public DragListener {
  public:
    std::vector<std::string> events;
    std::vector<Vec2> positions;
    void onDragBegin(const DragEvent& e) override { note("begin", e); }
    void onDrag(const DragEvent& e) override { note("drag", e); }
    void onDragEnd(const DragEvent& e) override { note("end", e); }

  private:
    void note(const char* what, const DragEvent& e) {
        events.push_back(what);
        positions.push_back(e.position);
    }
};

class ScrollViewTest : public ::testing::Test, public UIFixture {
  protected:
    ScrollView* scroll = nullptr;
    UIRect* content = nullptr;
    DragRecorder* recorder = nullptr;

    void SetUp() override {
        GameObject* c = canvas("Store");
        GameObject* view = rect(c, "View", {960, 540}, {800, 400});
        view->add<Image>();
        view->add<RectMask>();
        // Three pages side by side, the first one in view.
        GameObject* pages = rect(view, "Pages", {1200, 200}, {2400, 400});
        content = pages->get<UIRect>();
        scroll = view->add<ScrollView>();
        scroll->setContent(content);
        recorder = view->add<DragRecorder>();
    }
    void push(PointerEvent::Kind kind, Vec2 p) { Input::of(engine).push({kind, p}); }
    // A finger drag, one move per frame.
    void drag(Vec2 from, Vec2 step, int frames) {
        push(PointerEvent::Kind::Down, from);
        engine.advanceFrame();
        Vec2 p = from;
        for (int i = 0; i < frames; ++i) {
            p = p + step;
            push(PointerEvent::Kind::Move, p);
            engine.advanceFrame();
        }
        push(PointerEvent::Kind::Up, p);
        engine.advanceFrame();
    }
};

TEST_F(ScrollViewTest, ContentFollowsTheFingerAndListenersHearEveryStep) {
    const Vec2 start = content->anchoredPosition();
    drag({1200, 540}, {-30, 0}, 10);
    // Begin when the finger has gone past the threshold (the first move), a drag event for
    // that and each later move, then the end.
    std::vector<std::string> expected = {"begin"};
    for (int i = 0; i < 10; ++i)
        expected.push_back("drag");
    expected.push_back("end");
    EXPECT_EQ(recorder->events, expected);
    EXPECT_FLOAT_EQ(recorder->positions.front().x, 1170);
    // The content moved as far as the finger did after the drag began (then glided on in the
    // last frame).
    EXPECT_LE(content->anchoredPosition().x, start.x - 270 + 0.01f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, start.y);
    // A drag is not a tap.
    EXPECT_TRUE(lines("tap").empty());
}

TEST_F(ScrollViewTest, GlidesAfterReleaseSlowingDownUntilStopped) {
    drag({1200, 540}, {-40, 0}, 8);
    const float v0 = scroll->velocity().x;
    EXPECT_LT(v0, -1000); // 40 units a frame at 60 fps is 2400 a second
    float previousX = content->anchoredPosition().x;
    float previousSpeed = std::fabs(v0);
    for (int i = 0; i < 20; ++i) {
        engine.advanceFrame();
        const float x = content->anchoredPosition().x;
        EXPECT_LT(x, previousX) << "frame " << i;
        EXPECT_LT(std::fabs(scroll->velocity().x), previousSpeed) << "frame " << i;
        previousX = x;
        previousSpeed = std::fabs(scroll->velocity().x);
    }
    // The velocity can be set to zero: the content stops at once.
    scroll->setVelocity({0, 0});
    const float stopped = content->anchoredPosition().x;
    engine.advanceFrame();
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, stopped);
}

TEST_F(ScrollViewTest, PulledPastItsEdgeItGivesLessAndSpringsBack) {
    const Vec2 start = content->anchoredPosition();
    // Rightwards: the first page is already at the left edge.
    push(PointerEvent::Kind::Down, {800, 540});
    engine.advanceFrame();
    for (int i = 1; i <= 10; ++i) {
        push(PointerEvent::Kind::Move, {800.0f + 30.0f * static_cast<float>(i), 540});
        engine.advanceFrame();
    }
    const float pulled = content->anchoredPosition().x - start.x;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 270 * 0.8f);
    push(PointerEvent::Kind::Up, {1100, 540});
    for (int i = 0; i < 60; ++i)
        engine.advanceFrame();
    EXPECT_NEAR(content->anchoredPosition().x, start.x, 0.5f);

    // Clamped content never leaves its edges.
    scroll->setMovementType("clamped");
    push(PointerEvent::Kind::Down, {800, 540});
    for (int i = 1; i <= 10; ++i)
        push(PointerEvent::Kind::Move, {800.0f + 30.0f * static_cast<float>(i), 540});
    engine.advanceFrame();
    EXPECT_NEAR(content->anchoredPosition().x, start.x, 0.01f);
    push(PointerEvent::Kind::Up, {1100, 540});
    engine.advanceFrame();
}

TEST_F(ScrollViewTest, AShortTouchStillTapsButtonsOnTheContent) {
    auto* b = button(&content->object(), "Buy", {400, 200}, {200, 100});
    int taps = 0;
    b->addListener([&] { ++taps; });
    // The view's lower left corner is at (560, 340), so the button's centre is at (960, 540).
    push(PointerEvent::Kind::Down, {960, 540});
    push(PointerEvent::Kind::Move, {965, 540}); // within the threshold
    push(PointerEvent::Kind::Up, {965, 540});
    engine.advanceFrame();
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(recorder->events.empty());
}

} // namespace
} // namespace woolly::test
