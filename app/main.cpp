// Woolly Road: the game's entry point. Plays in a window, or headless from a script.
#include "app/GameRegistry.h"
#include "game/play/ChooseAction.h"
#include "platform/PreferenceStore.h"
#include "platform/ads/AdsSetup.h"
#include "platform/anim/AnimationSetup.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneLibrary.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/RunnerScript.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/sdl/VideoLayer.h"
#include "platform/skeletal/SkeletalSystem.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using namespace woolly;

namespace {

fs::path assetFolder(const CommandLine& cl, const char* argv0) {
    if (!cl.assetDir.empty()) return cl.assetDir;
    if (const char* env = std::getenv("WOOLLY_ASSETS"); env && *env) return env;
    // Next to the installed binary, else the source tree it was built from.
    std::error_code ec;
    const fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (!ec && fs::exists(exe.parent_path() / "assets" / "build.json")) return exe.parent_path() / "assets";
    return WOOLLY_ASSET_DIR;
}

fs::path dataFolder(const CommandLine& cl) {
    if (!cl.dataDir.empty()) return cl.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "woolly-road";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share/woolly-road";
    return fs::current_path() / ".woolly-road";
}

const char* prefTypeName(PrefType t) {
    return t == PrefType::Int ? "int" : (t == PrefType::Float ? "float" : "string");
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = parseCommandLine(argc, argv, &error);
    if (!parsed) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), commandLineUsage());
        return 2;
    }
    const CommandLine cl = *parsed;
    if (cl.help) {
        std::fputs(commandLineUsage(), stdout);
        return 0;
    }
    // Without --headless (or --script) the game plays in a window.
    const bool window = !cl.headless && !cl.checkData;
    if (window) {
        if (const std::string problem = VideoLayer::displayProblem(); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 2;
        }
    }

    EngineSettings settings;
    settings.fps = cl.fps;
    settings.fixedStep = static_cast<float>(cl.fixedStep);
    settings.seed = cl.seed;
    settings.headless = !window;
    Engine engine(settings);
    registerGameClasses(engine.registry());

    const fs::path assets = assetFolder(cl, argv[0]);
    SceneLibrary library(assets);
    if (!library.open(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    engine.setScenes(&library);
    std::vector<std::string> mediaProblems;
    AudioSystem::install(engine, assets, window, &mediaProblems);
    // Particles are simulated headless too (screenshots show them); they never touch the game's draws.
    ParticleWorld::install(engine, assets, true, &mediaProblems);
    library.setAssetExists([&engine](FieldKind kind, const std::string& name) {
        return kind != FieldKind::Clip || audioClipExists(engine, name);
    });
    VideoLayer video(engine, library, assets);
    installPhysics(engine);
    AnimationSystem* animation = installAnimation(engine);

    if (cl.checkData) {
        // Scenes of the build order that have no file yet are listed but do not fail the check.
        for (const auto& name : library.missingBuildScenes())
            std::printf("note: the build order names \"%s\", which has no scene file yet\n", name.c_str());
        auto problems = video.problems();
        // Clips and controllers, rigs (with the sprites their parts draw) and the config files.
        auto add = [&problems](const std::vector<std::string>& more) {
            problems.insert(problems.end(), more.begin(), more.end());
        };
        if (animation) add(animation->library().checkAll());
        add(SkeletalSystem::of(engine).rigs().checkAll(
            [&library](const std::string& name) { return library.assetExists(FieldKind::Sprite, name); }));
        add(checkConfigFiles(library.root()));
        problems.insert(problems.end(), mediaProblems.begin(), mediaProblems.end());
        const auto sceneProblems = library.checkAll(engine);
        problems.insert(problems.end(), sceneProblems.begin(), sceneProblems.end());
        for (const auto& p : problems)
            std::printf("%s\n", p.c_str());
        if (problems.empty())
            std::printf("data ok: %zu scenes, %zu prefabs\n", library.sceneNames().size(),
                        library.prefabNames().size());
        return problems.empty() ? 0 : 1;
    }

    for (const auto& p : mediaProblems)
        std::fprintf(stderr, "%s\n", p.c_str());

    // The script is read before anything runs, so a broken one changes nothing.
    ParsedScript script;
    if (!cl.scriptFile.empty()) {
        std::ifstream in(cl.scriptFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", cl.scriptFile.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        script = parseRunnerScript(ss.str(), cl.scriptFile);
        if (!script.error.empty()) {
            std::fprintf(stderr, "%s\n", script.error.c_str());
            return 2;
        }
    }
    if (!cl.sceneGiven || library.hasScene(cl.scene)) {
        // fine: a missing default scene is reported when it is loaded
    } else {
        std::fprintf(stderr, "woolly: no scene named \"%s\"\n", cl.scene.c_str());
        return 2;
    }

    engine.trace().setEnabled(true);
    engine.trace().setTraceCalls(cl.traceCalls);
    if (!cl.traceFile.empty() && !engine.trace().openFile(cl.traceFile)) {
        std::fprintf(stderr, "%s: cannot be written\n", cl.traceFile.c_str());
        return 2;
    }

    std::string storeProblem;
    std::unique_ptr<PreferenceStore> store = SqlitePreferenceStore::open(dataFolder(cl), &storeProblem);
    if (!store) store = std::make_unique<MemoryPreferenceStore>();
    if (!storeProblem.empty()) {
        std::fprintf(stderr, "%s\n", storeProblem.c_str());
        engine.warn(storeProblem);
    }
    store->setWriteObserver([&engine](const PrefEntry& e) {
        TraceValue value = e.type == PrefType::Int     ? TraceValue(std::int64_t(e.intValue))
                           : e.type == PrefType::Float ? TraceValue(e.floatValue)
                                                       : TraceValue(e.stringValue);
        engine.trace().write("pref",
                             {{"key", e.key}, {"type", std::string(prefTypeName(e.type))}, {"value", value}});
    });
    engine.setPrefs(store.get());

    HeadlessRunner runner(engine, cl.maxTime);
    installAds(engine, cl, &runner);
    if (window) {
        // The splash scene when there is one, else the art gallery.
        std::string first = library.hasScene("_Splash") ? "_Splash" : "_Gallery";
        if (cl.sceneGiven) first = cl.scene;
        const int windowCode = video.playInWindow(first);
        engine.trace().write("end");
        engine.trace().flush();
        engine.trace().setEnabled(false);
        engine.setPrefs(nullptr);
        return windowCode;
    }
    video.hookRunner(runner);
    installChooseAction(engine, runner);
    const int code =
        cl.scriptFile.empty() ? runner.runFree(cl.scene) : runner.run(script, cl.scriptFile, cl.scene);
    engine.setPrefs(nullptr);
    return code;
}
