#pragma once

#include "EngineTestSupport.h"
#include "app/GameRegistry.h"
#include "game/home/HomeController.h"
#include "game/shop/SelfController.h"
#include "game/shop/StoreScroll.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneLibrary.h"
#include "platform/input/Input.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace woolly::test {

// The shop of _TestShop in-process: the store canvas shown with the given preferences, the
// scroller set up, and helpers to drive it with a finger as the window does.
struct ShopFixture {
    static constexpr int kFps = 60;
    Engine engine;
    SceneLibrary library{WOOLLY_ASSET_DIR};
    StoreScroll* scroll = nullptr;
    GameObject* items = nullptr;
    GameObject* panel = nullptr;

    // `prefs` runs before the scene loads (the first-run defaults are marked as written).
    explicit ShopFixture(const std::function<void(PreferenceStore&)>& prefs = {}) {
        registerGameClasses(engine.registry());
        testContent().addTo(engine.registry(), library);
        UISystem::of(engine); // fingers reach the UI from the frames' input step
        engine.trace().setEnabled(true);
        std::string error;
        EXPECT_TRUE(library.open(&error)) << error;
        engine.setScenes(&library);
        useGameTexts(engine);
        PreferenceStore& store = engine.prefs();
        store.writeInt("DefaultPref", 1);
        store.writeString("Sheep1", "IsAvailable");
        store.writeString("CurrentSheep", "Sheep1");
        if (prefs) prefs(store);
        EXPECT_TRUE(engine.loadSceneNow("_TestShop"));
        // As the store button does: the home canvas hidden, the store canvas shown.
        HomeController* home = engine.findByType<HomeController>();
        home->HomeCanvas->setActive(false);
        home->StoreCanvas->setActive(true);
        frames(3); // set up, and one fixed step for the middle item's look
        scroll = home->StoreCanvas->getInChildren<StoreScroll>().at(0);
        items = &scroll->container->object();
        panel = engine.findByName("Customise");
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.advanceFrame(1.0 / kFps);
    }
    void seconds(double s) { frames(static_cast<int>(s * kFps + 0.5)); }

    GameObject* item(int i) const { return items->childAt(static_cast<std::size_t>(i)); }
    UIRect& container() const { return *scroll->container.get(); }
    Vec2 containerAt() const { return container().anchoredPosition(); }
    Vec2 pageAt(int page) const { return scroll->pagePositions[static_cast<std::size_t>(page)]; }
    std::string middleName() const {
        GameObject* m = scroll->MiddleObj.get();
        return m ? m->name() : "";
    }
    std::string nameText() const { return scroll->NameText.get() ? scroll->NameText->text() : ""; }
    // The children of "Customise" that are shown.
    std::vector<std::string> shownPanel() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < panel->childCount(); ++i)
            if (panel->childAt(i)->activeSelf()) out.push_back(panel->childAt(i)->name());
        return out;
    }
    std::string panelText(const std::string& button) const {
        GameObject* b = panel->findChild(button);
        Text* t = b && b->childAt(1) ? b->childAt(1)->get<Text>() : nullptr;
        return t ? t->text() : "";
    }

    // A finger drag along x at the height of the view: down, a first move that starts the
    // drag at once, one move a frame, and the release `held` seconds after the first move.
    void drag(float fromX, float toX, double held) {
        Input& in = Input::of(engine);
        const float y = 610;
        const float dir = toX < fromX ? -1.0f : 1.0f;
        in.push({PointerEvent::Kind::Down, {fromX, y}});
        frames(1);
        const float firstX = fromX + dir * (UISystem::kDragThreshold + 1);
        in.push({PointerEvent::Kind::Move, {firstX, y}});
        frames(1);
        const int n = std::max(1, static_cast<int>(held * kFps + 0.5));
        for (int k = 1; k <= n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            in.push({PointerEvent::Kind::Move, {firstX + (toX - firstX) * t, y}});
            if (k < n) frames(1);
        }
        in.push({PointerEvent::Kind::Up, {toX, y}});
        frames(1);
    }
};

} // namespace woolly::test
