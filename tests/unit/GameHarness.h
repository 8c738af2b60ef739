#pragma once

// The whole game in-process, as the headless binary sets it up, for tests that need to look
// at objects and values the trace does not show.
#include "app/GameSetup.h"
#include "game/ads/demoads.h"
#include "game/home/HomeController.h"
#include "game/home/UI.h"
#include "game/play/ChooseAction.h"
#include "game/play/GameManager.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/core/MemoryPreferenceStore.h"
#include "platform/headless/CommandLine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace woolly::test {

struct GameHarness {
    GameSetup game;
    Engine& engine = game.engine();

    GameHarness() : GameHarness(1, std::make_unique<MemoryPreferenceStore>()) {
        engine.prefs().writeInt("SoundPref", 1);
        engine.prefs().writeInt("MusicPref", 1);
        engine.prefs().writeString("CurrentSheep", "Sheep1");
    }
    // A run with its own seed on the given store, which is used as it is.
    GameHarness(std::uint64_t seed, std::unique_ptr<PreferenceStore> store)
        : GameHarness(seeded(seed), std::move(store)) {}
    // A run of the given command line (its seed, frame rate, fixed step) on the given store.
    GameHarness(const CommandLine& cl, std::unique_ptr<PreferenceStore> store)
        : game(cl, WOOLLY_ASSET_DIR, false) {
        // Class-wide state lives as long as the app: every harness is a fresh start.
        GameManager::resetClassState();
        HomeController::resetClassState();
        demoads::demo = {};
        UI::instance = {};
        engine.trace().setEnabled(true);
        std::string error;
        EXPECT_TRUE(game.open(testContent(), {}, nullptr, &error)) << error;
        game.usePreferences(std::move(store));
    }
    static CommandLine seeded(std::uint64_t seed) {
        CommandLine cl;
        cl.seed = seed;
        return cl;
    }

    void start(const std::string& scene) {
        engine.startWith(scene);
        engine.advanceFrame();
    }
    void seconds(double s) {
        const int n = static_cast<int>(s * 60 + 0.5);
        for (int i = 0; i < n; ++i)
            engine.advanceFrame();
    }
    // Frames until a trace line containing `text` shows up (at most `limit` seconds).
    bool until(const std::string& text, double limit = 30) {
        std::size_t from = seen_;
        for (int i = 0; i <= static_cast<int>(limit * 60); ++i) {
            const auto& lines = engine.trace().lines();
            for (; from < lines.size(); ++from)
                if (lines[from].find(text) != std::string::npos) {
                    seen_ = from + 1;
                    return true;
                }
            engine.advanceFrame();
        }
        return false;
    }
    void tap(const std::string& button) {
        std::string why;
        Button* b = UISystem::of(engine).findShownButton(button, &why);
        ASSERT_NE(b, nullptr) << why;
        UISystem::of(engine).tapButton(*b);
    }
    // Waits for the sheep to halt at `phase`, lets the choice bubble open (1.25 s) and taps
    // `button`; false when the stop is not reached within `limit` seconds.
    bool chooseAt(const std::string& phase, const std::string& button, double limit = 30) {
        if (!until("\"ev\":\"stop\",\"phase\":\"" + phase + "\"", limit)) return false;
        seconds(1.25);
        tap(button);
        return true;
    }
    // Taps the shown option button that leads to the green (right) or the red flag, as the
    // runner's `choose` does; false when no shown button leads there.
    bool choose(bool right) { return chooseOption(engine, right); }
    // The level's stops in order: the children of the object tagged "Level".
    std::vector<std::string> stops() {
        std::vector<std::string> names;
        if (GameObject* level = engine.tryFindByTag("Level"))
            for (std::size_t i = 0; i < level->childCount(); ++i)
                names.push_back(level->childAt(i)->name());
        return names;
    }
    bool untilStop(const std::string& phase, double limit = 40) {
        return until("\"ev\":\"stop\",\"phase\":\"" + phase + "\"", limit);
    }
    GameObject* find(const std::string& name) { return engine.tryFindByName(name); }
    // In "_TestTwoStops": the first stop cleared, the second failed; true once the continue
    // offer shows.
    bool reachTheContinueOffer() {
        if (!chooseAt("91.1", "Option A") || !chooseAt("91.2", "Option B")) return false;
        return until("\"name\":\"continue\",\"shown\":true");
    }
    // How many trace lines so far contain `a` (and `b`, when given).
    int linesWith(const std::string& a, const std::string& b = "") {
        int n = 0;
        for (const auto& l : engine.trace().lines())
            n += l.find(a) != std::string::npos && l.find(b) != std::string::npos;
        return n;
    }
    GameManager& gm() { return *engine.findAllByType<GameManager>().front(); }

  private:
    std::size_t seen_ = 0;
};

} // namespace woolly::test
