// Hit testing follows the drawing order, and taps reach buttons through the one input path.
#include "UITestSupport.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace woolly::test {
namespace {

class UIHitTest : public ::testing::Test, public UIFixture {};

std::string nameOf(GameObject* o) {
    return o ? o->name() : "(none)";
}

TEST_F(UIHitTest, TopmostShownTargetWins) {
    GameObject* low = canvas("Low", 0);
    GameObject* high = canvas("High", 5);
    image(low, "Back", {500, 500}, {400, 400});
    image(low, "Front", {500, 500}, {200, 200});
    Image* over = image(high, "Over", {900, 500}, {200, 200});
    struct Case {
        Vec2 at;
        const char* expect;
    };
    // Later siblings lie over earlier ones; a canvas of higher order over a lower one.
    const Case cases[] = {
        {{500, 500}, "Front"}, {{350, 350}, "Back"}, {{890, 500}, "Over"}, {{1500, 900}, "(none)"}};
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(ui.hitTest(c.at)), c.expect) << c.at.x << "," << c.at.y;

    // Order decides, not creation: lowering the later canvas puts "Front" on top again.
    high->get<Canvas>()->setSortingOrder(-1);
    image(high, "Cover", {500, 500}, {100, 100});
    EXPECT_EQ(nameOf(ui.hitTest({500, 500})), "Front");
    high->get<Canvas>()->setSortingOrder(5);
    EXPECT_EQ(nameOf(ui.hitTest({500, 500})), "Cover");

    // Hidden in every way a graphic can be: none of them is hit.
    over->setColor({1, 1, 1, 0});
    EXPECT_EQ(nameOf(ui.hitTest({890, 500})), "(none)");
    over->setColor({1, 1, 1, 0.5f});
    EXPECT_EQ(nameOf(ui.hitTest({890, 500})), "Over");
    over->setEnabled(false);
    EXPECT_EQ(nameOf(ui.hitTest({890, 500})), "(none)");
    over->setEnabled(true);
    over->object().setActive(false);
    EXPECT_EQ(nameOf(ui.hitTest({890, 500})), "(none)");
    over->object().setActive(true);
    high->setActive(false);
    EXPECT_EQ(nameOf(ui.hitTest({890, 500})), "(none)");
    EXPECT_EQ(nameOf(ui.hitTest({500, 500})), "Front");
}

TEST_F(UIHitTest, NonTargetsAndMasks) {
    GameObject* c = canvas("C");
    image(c, "Under", {500, 500}, {300, 300});
    Image* glass = image(c, "Glass", {500, 500}, {300, 300});
    glass->setRaycastTarget(false);
    EXPECT_EQ(nameOf(ui.hitTest({500, 500})), "Under");
    // A text does not stop taps unless asked to.
    GameObject* label = rect(c, "Label", {500, 500}, {300, 300});
    label->add<Text>()->setText("hello");
    EXPECT_EQ(nameOf(ui.hitTest({500, 500})), "Under");

    // A mask clips what lies below it: the child sticks out of the viewport on the right.
    GameObject* view = rect(c, "View", {1200, 500}, {200, 200});
    view->add<RectMask>();
    image(view, "Inside", {200, 100}, {400, 100});
    EXPECT_EQ(nameOf(ui.hitTest({1150, 500})), "Inside");
    EXPECT_EQ(nameOf(ui.hitTest({1350, 500})), "(none)");
}

TEST_F(UIHitTest, TapsReachTheNearestButtonAbove) {
    GameObject* c = canvas("C");
    Button* play = button(c, "PlayBtn", {400, 400}, {300, 120});
    image(&play->object(), "Icon", {150, 60}, {60, 60}); // a child image in the button's middle
    int runs = 0;
    play->addListener([&] { ++runs; });
    image(c, "Backdrop", {1400, 400}, {300, 300});

    touch({400, 400});  // on the icon: bubbles up to the button
    touch({290, 400});  // on the button itself
    touch({1400, 400}); // on a plain image
    touch({10, 1000});  // on nothing
    EXPECT_EQ(runs, 2);
    const auto taps = lines("tap");
    ASSERT_EQ(taps.size(), 4u);
    EXPECT_NE(taps[0].find("\"target\":\"PlayBtn\",\"handled\":true"), std::string::npos) << taps[0];
    EXPECT_NE(taps[1].find("\"target\":\"PlayBtn\",\"handled\":true"), std::string::npos) << taps[1];
    EXPECT_NE(taps[2].find("\"target\":\"Backdrop\",\"handled\":false"), std::string::npos) << taps[2];
    EXPECT_NE(taps[3].find("\"target\":null,\"handled\":false"), std::string::npos) << taps[3];
    EXPECT_EQ(ui.selected(), nullptr); // the last tap reached no button
}

TEST_F(UIHitTest, ButtonListenersSelectionAndInteractable) {
    GameObject* c = canvas("C");
    Button* b = button(c, "3", {400, 400}, {100, 100});
    std::vector<std::string> seen;
    b->addListener([&] { seen.push_back("first:" + nameOf(ui.selected())); });
    b->addListener([&] { seen.push_back("second"); });
    touch({400, 400});
    EXPECT_EQ(seen, (std::vector<std::string>{"first:3", "second"}));

    // Not interactable: the tap is handled (it reached a button) but nothing runs.
    b->setInteractable(false);
    touch({400, 400});
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NE(lines("tap").back().find("\"handled\":true"), std::string::npos);
    b->setInteractable(true);

    // A finger that slides off farther than the drag threshold is a drag: no tap, no click.
    const std::size_t tapsBefore = lines("tap").size();
    Input::of(engine).push({PointerEvent::Kind::Down, {400, 400}});
    Input::of(engine).push({PointerEvent::Kind::Move, {430, 400}});
    Input::of(engine).push({PointerEvent::Kind::Up, {430, 400}});
    ui.processInput();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(lines("tap").size(), tapsBefore);

    b->removeAllListeners();
    touch({400, 400});
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(b->listenerCount(), 0u);
}

TEST_F(UIHitTest, WorldCanvasesAreSeenThroughTheCameraAndLieUnderScreenOnes) {
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 7, -60});
    cam->add<Camera>();
    // A choice bubble in the world: 100 canvas units are one world unit, centred at (2, 7).
    GameObject* bubble = engine.createObject("Bubble");
    auto* frame = bubble->add<UIRect>();
    bubble->add<Canvas>()->setScreenSpace(false);
    frame->setSizeDelta({300, 200});
    bubble->setPosition({2, 7, 0});
    bubble->setLocalScale({0.01f, 0.01f, 1});
    Button* option = button(bubble, "Option", {150, 100}, {100, 100});
    // (2, 7) in the world is 2 * 108 canvas units right of the middle of the screen.
    EXPECT_EQ(nameOf(ui.hitTest({1176, 540})), "Option");
    EXPECT_EQ(nameOf(ui.hitTest({1176 + 60, 540})), "(none)");
    EXPECT_EQ(ui.findShownButton("Option"), option);
    // The camera follows the sheep: the bubble moves on the screen.
    cam->setPosition({1, 7, -60});
    EXPECT_EQ(nameOf(ui.hitTest({1176, 540})), "(none)");
    EXPECT_EQ(nameOf(ui.hitTest({1068, 540})), "Option");
    // A screen canvas lies over every world canvas.
    image(canvas("Overlay", -100), "Veil", {1068, 540}, {50, 50});
    EXPECT_EQ(nameOf(ui.hitTest({1068, 540})), "Veil");
}

TEST_F(UIHitTest, FindShownButtonByNameOrPathTopmostFirst) {
    GameObject* offer = canvas("Offer", 1);
    GameObject* gift = canvas("Gift", 2);
    Button* a = button(offer, "No need Btn", {900, 300}, {200, 80});
    Button* b = button(gift, "No need Btn", {900, 300}, {200, 80});
    EXPECT_EQ(ui.findShownButton("No need Btn"), b);
    // Under another canvas that takes the finger there, a button is not shown to a finger.
    EXPECT_EQ(ui.findShownButton("Offer/No need Btn"), nullptr);
    b->object().get<UIRect>()->setAnchoredPosition({300, 800});
    EXPECT_EQ(ui.findShownButton("Offer/No need Btn"), a);
    EXPECT_EQ(ui.findShownButton("Gift/No need Btn"), b);
    gift->setActive(false);
    EXPECT_EQ(ui.findShownButton("No need Btn"), a);
    std::string why;
    a->image()->setColor({1, 1, 1, 0});
    EXPECT_EQ(ui.findShownButton("No need Btn", &why), nullptr);
    EXPECT_NE(why.find("not shown"), std::string::npos);
    EXPECT_EQ(ui.findShownButton("Nothing", &why), nullptr);
    EXPECT_NE(why.find("Nothing"), std::string::npos);
    // Off the screen is not shown either; a spent button (alpha 0.5) still is.
    a->image()->setColor({1, 1, 1, 0.5f});
    EXPECT_EQ(ui.findShownButton("No need Btn"), a);
    a->object().get<UIRect>()->setAnchoredPosition({3000, 300});
    EXPECT_EQ(ui.findShownButton("No need Btn"), nullptr);
}

} // namespace
} // namespace woolly::test
