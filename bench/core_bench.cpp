// The engine core under a level-sized load and far beyond it.
#include "app/GameContent.h"
#include "app/GameSetup.h"
#include "bench/BenchSupport.h"
#include "game/play/ChooseAction.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/anim/AnimationSetup.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/MemoryPreferenceStore.h"
#include "platform/data/SceneLibrary.h"
#include "platform/headless/CommandLine.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace woolly;

namespace {

struct Idle : Script {
    void onFrame() override {}
    void onFixedStep() override {}
};

// Moves its tree a little every frame and reads where each object of it now is, as the
// game's scripts and systems do with the objects they look after.
struct Mover : Script {
    float seen = 0;
    void onFrame() override {
        GameObject* root = &object();
        const Vec3 p = root->localPosition();
        root->setLocalPosition({p.x + 0.001f, p.y, p.z});
        for (std::size_t i = 0; i < root->childCount(); ++i)
            seen += root->childAt(i)->position().x;
    }
};

// 10,000 objects in trees of ten, one script on every tenth object, and no system at all:
// the engine's own bookkeeping, and every object visited each frame (moved with its tree and
// its place read).
struct BigScene {
    Engine engine;
    BigScene() {
        engine.registry().add<Mover>("Mover");
        for (int i = 0; i < 1000; ++i) {
            GameObject* root = engine.createObject("Group" + std::to_string(i));
            root->setTag(i % 2 ? "Odd" : "Even");
            root->add<Mover>();
            for (int k = 0; k < 9; ++k)
                engine.createObject("Piece" + std::to_string(i * 10 + k), root);
        }
        engine.createObject("Needle")->setTag("Player");
        engine.advanceFrame();
    }
};

void BM_FrameEngine10k(benchmark::State& state) {
    BigScene scene;
    bench::AllThreadsCpu cpu;
    for (auto _ : state)
        scene.engine.advanceFrame();
    cpu.report(state, 1e6);
    state.counters["objects"] = static_cast<double>(scene.engine.objectCount());
}
BENCHMARK(BM_FrameEngine10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The game as a headless run sets it up: every system, the assets, preferences in memory.
struct HeadlessGame {
    CommandLine commandLine;
    GameSetup game{commandLine, WOOLLY_ASSET_DIR, false};
    HeadlessGame() {
        commandLine.headless = true;
        std::string error;
        if (!game.open(GameContent{}, {}, nullptr, &error)) std::fprintf(stderr, "%s\n", error.c_str());
        game.usePreferences(std::make_unique<MemoryPreferenceStore>());
        game.engine().trace().setEnabled(true); // as in a run: the lines are kept in memory
    }
};

// N objects in trees of ten with every system of the game installed: per tree a script and
// seven sprites, a collider, a looping animation, a sound source and a UI image; a scroll
// view per hundred trees. Nothing is drawn (headless).
struct SystemsScene : HeadlessGame {
    explicit SystemsScene(int objects) {
        Engine& engine = game.engine();
        engine.registry().add<Idle>("Idle");
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->add<Camera>();
        GameObject* canvas = engine.createObject("GameUI");
        canvas->add<UIRect>();
        canvas->add<Canvas>();
        const char* looks[] = {"Cloud", "Hill", "Tree", "Coin", "Ground", "Sheep", "Bubble"};
        for (int i = 0; i < objects / 10; ++i) {
            GameObject* root = engine.createObject("Group" + std::to_string(i));
            root->setPosition({static_cast<float>(i % 100), static_cast<float>(i / 100), 0});
            root->add<Idle>();
            root->add<SpriteRenderer>()->setSprite(looks[i % 7]);
            for (int k = 0; k < 6; ++k)
                engine.createObject("Look", root)->add<SpriteRenderer>()->setSprite(looks[k]);
            engine.createObject("Box", root)->add<BoxCollider>();
            auto* animator = engine.createObject("Bob", root)->add<Animator>();
            animator->useController("UI/Bob");
            engine.createObject("Voice", root)->add<AudioSource>();
            GameObject* ui = engine.createObject("Icon", canvas);
            ui->add<UIRect>();
            ui->add<Image>();
            if (i % 100 == 0) ui->add<ScrollView>();
        }
        engine.advanceFrame();
    }
};

void BM_FrameAllSystems(benchmark::State& state) {
    SystemsScene scene(static_cast<int>(state.range(0)));
    Engine& engine = scene.game.engine();
    bench::AllThreadsCpu cpu;
    for (auto _ : state)
        engine.advanceFrame();
    cpu.report(state, 1e6);
    const double objects = static_cast<double>(engine.objectCount());
    state.counters["objects"] = objects;
    // Flat across sizes when a frame grows linearly with the scene.
    state.counters["time_per_object"] =
        benchmark::Counter(objects * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameAllSystems)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Level 4 as played headless, each frame timed alone: the sheep walks to the first stop, the
// right option is chosen, and the level plays on to its clear. Reported as the median frame
// beside the mean (a fixed step or a scene event makes a few frames longer).
void BM_HeadlessLevel4Frame(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
        HeadlessGame run;
        Engine& engine = run.game.engine();
        // As the level scenarios play it: sound and music on, the first sheep chosen.
        engine.prefs().writeInt(PrefKeys::SoundPref, 1);
        engine.prefs().writeInt(PrefKeys::MusicPref, 1);
        engine.prefs().writeString(PrefKeys::CurrentSheep, "Sheep1");
        engine.startWith("Level4");
        double spent = 0;
        for (int i = 0; i < 60 * 17; ++i) {
            if (i == 60 * 5 && !chooseOption(engine, true))
                state.SkipWithError("no choice panel at the stop");
            const auto t0 = std::chrono::steady_clock::now();
            engine.advanceFrame();
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            if (i > 0) frames.push_back(us); // the first frame loads the scene
            spent += us;
        }
        state.SetIterationTime(spent * 1e-6);
        const auto& lines = engine.trace().lines();
        if (std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
                return l.find("\"clip\":\"level_clear\"") != std::string::npos;
            }))
            state.SkipWithError("the level was not cleared");
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_frame_us"] = frames[frames.size() / 2];
    state.counters["p90_frame_us"] = frames[frames.size() * 9 / 10];
    state.counters["frames"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_HeadlessLevel4Frame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_FindByName(benchmark::State& state) {
    BigScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.engine.findByName("Piece7777"));
}
BENCHMARK(BM_FindByName);

void BM_FindByTag(benchmark::State& state) {
    BigScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.engine.findByTag("Player"));
}
BENCHMARK(BM_FindByTag);

std::filesystem::path writeBigSceneFile() {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "woolly-bench-assets";
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "prefabs");
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 200; ++i) {
        nlohmann::json group = {{"name", "Group" + std::to_string(i)},
                                {"position", {i * 2.0, 0.0}},
                                {"components", {{{"type", "Idle"}}}},
                                {"children", nlohmann::json::array()}};
        for (int k = 0; k < 9; ++k)
            group["children"].push_back(
                {{"name", "Piece" + std::to_string(k)}, {"position", {k * 0.5, 1.0}}});
        objects.push_back(group);
    }
    std::ofstream(root / "scenes" / "Big.json") << nlohmann::json{{"objects", objects}}.dump();
    std::ofstream(root / "build.json") << R"({"order": ["Big"]})";
    return root;
}

// Reading, parsing and building a scene file of 2,000 objects, then putting it in the engine.
void BM_LoadSceneOfTwoThousandObjects(benchmark::State& state) {
    const auto root = writeBigSceneFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        engine->registry().add<Idle>("Idle");
        SceneLibrary library(root);
        std::string error;
        library.open(&error);
        engine->setScenes(&library);
        state.ResumeTiming();
        engine->loadSceneNow("Big");
        state.PauseTiming();
        state.counters["objects"] = static_cast<double>(engine->objectCount());
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSceneOfTwoThousandObjects)->Unit(benchmark::kMillisecond);

} // namespace
