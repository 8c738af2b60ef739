// The engine core under a level-sized load and far beyond it.
#include "platform/core/Engine.h"
#include "platform/data/SceneLibrary.h"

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

// 10,000 objects in trees of ten, one script on every tenth object.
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

void BM_FrameTenThousandObjectsThousandScripts(benchmark::State& state) {
    BigScene scene;
    for (auto _ : state)
        scene.engine.advanceFrame();
    state.counters["objects"] = static_cast<double>(scene.engine.objectCount());
}
BENCHMARK(BM_FrameTenThousandObjectsThousandScripts)->Unit(benchmark::kMicrosecond);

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
