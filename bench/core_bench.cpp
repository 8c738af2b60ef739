// The engine core under a level-sized load and far beyond it.
#include "app/GameRegistry.h"
#include "bench/BenchSupport.h"
#include "platform/anim/AnimationSetup.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneLibrary.h"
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

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace woolly;

namespace {

struct Idle : Script {
    void onFrame() override {}
    void onFixedStep() override {}
};

// 10,000 objects in trees of ten, one script on every tenth object, and no system at all:
// what the engine's own bookkeeping costs.
struct BigScene {
    Engine engine;
    BigScene() {
        engine.registry().add<Idle>("Idle");
        for (int i = 0; i < 1000; ++i) {
            GameObject* root = engine.createObject("Group" + std::to_string(i));
            root->setTag(i % 2 ? "Odd" : "Even");
            root->add<Idle>();
            for (int k = 0; k < 9; ++k)
                engine.createObject("Piece" + std::to_string(i * 10 + k), root);
        }
        engine.createObject("Needle")->setTag("Player");
        engine.advanceFrame();
    }
};

void BM_FrameBareEngine10k(benchmark::State& state) {
    BigScene scene;
    bench::AllThreadsCpu cpu;
    for (auto _ : state)
        scene.engine.advanceFrame();
    cpu.report(state, 1e6);
    state.counters["objects"] = static_cast<double>(scene.engine.objectCount());
}
BENCHMARK(BM_FrameBareEngine10k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// N objects in trees of ten with every system of the game installed, as a headless run has
// them: per tree a script and seven sprites, a collider, a looping animation, a sound source
// and a UI image; a scroll view per hundred trees. Nothing is drawn (headless).
struct SystemsScene {
    Engine engine;
    SpriteLibrary sprites;
    explicit SystemsScene(int objects) {
        registerGameClasses(engine.registry());
        engine.registry().add<Idle>("Idle");
        AudioSystem::install(engine, WOOLLY_ASSET_DIR, false);
        ParticleWorld::install(engine, WOOLLY_ASSET_DIR, true);
        Renderer::of(engine).setSprites(&sprites);
        UISystem::of(engine);
        installPhysics(engine);
        installAnimation(engine);
        SkeletalSystem::of(engine);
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
    bench::AllThreadsCpu cpu;
    for (auto _ : state)
        scene.engine.advanceFrame();
    cpu.report(state, 1e6);
    const double objects = static_cast<double>(scene.engine.objectCount());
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
