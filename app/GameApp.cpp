#include "app/GameApp.h"

#include "app/GameSetup.h"
#include "game/play/ChooseAction.h"
#include "game/state/PrefRules.h"
#include "platform/PreferenceStore.h"
#include "platform/core/FileText.h"
#include "platform/core/MessageLine.h"
#include "platform/core/ScheduledOps.h"
#include "platform/core/StartProfile.h"
#include "platform/data/LevelCatalogue.h"
#include "platform/data/TextTable.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/RunnerScript.h"
#include "platform/headless/VideoLayer.h"
#include "platform/sdl/AudioMixerBackend.h"
#include "platform/sdl/SdlRunLoop.h"
#include "platform/sqlite/SqlitePreferenceStore.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace woolly {

namespace fs = std::filesystem;

namespace {

// The runner's `choose right` / `choose wrong`: taps the option button of the shown choice
// panel whose option leads to that flag; with no panel shown, a tap that reaches nothing.
void installChooseAction(Engine& engine, HeadlessRunner& runner) {
    runner.setHandler(ScriptAction::Kind::Choose, [&engine](const ScriptAction& a) -> std::string {
        if (!chooseOption(engine, a.name == "right"))
            engine.trace().write("tap", {{"target", nullptr}, {"handled", false}});
        return "";
    });
}

// The asset folder: --assets, else $WOOLLY_ASSETS, else found from where the binary is: "assets"
// next to it, where a package installs them (the game in /usr/games, its assets in
// /usr/share/games/woolly-road), or the source tree of a build folder it is in. No path of the
// tree it was built from is in the binary. Empty when none is found, with `looked` saying where
// it looked.
fs::path assetFolder(const CommandLine& cl, const char* argv0, std::string* looked) {
    if (!cl.assetDir.empty()) return cl.assetDir;
    if (const char* env = std::getenv("WOOLLY_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec); // found through PATH too
    if (ec) exe = fs::canonical(fs::path(argv0), ec);
    if (ec) {
        *looked = "no --assets, no $WOOLLY_ASSETS, and the game's own place (" + std::string(argv0) +
                  ") is not known";
        return {};
    }
    const fs::path dir = exe.parent_path();
    const fs::path beside = dir / "assets";
    const fs::path installed = (dir / ".." / "share" / "games" / "woolly-road" / "assets").lexically_normal();
    for (const fs::path& candidate : {beside, installed})
        if (fs::exists(candidate / "build.json", ec)) return candidate;
    for (fs::path up = dir; up.has_relative_path(); up = up.parent_path())
        if (fs::exists(up / "assets" / "build.json", ec) && fs::exists(up / "CMakeLists.txt", ec))
            return up / "assets";
    *looked = "no --assets, no $WOOLLY_ASSETS, no build.json in " + beside.string() + " or " +
              installed.string() + ", and no source tree above " + dir.string();
    return {};
}

fs::path dataFolder(const CommandLine& cl) {
    if (!cl.dataDir.empty()) return cl.dataDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "woolly-road";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local/share/woolly-road";
    return fs::current_path() / ".woolly-road";
}

// In a window the voices go to the sound device; without one, or headless, to the silent twin.
AudioSystem::BackendOpener audioFor(bool window) {
    if (!window) return {};
    return [](AudioLibrary& library) -> std::unique_ptr<AudioBackend> {
        std::string error;
        auto backend = AudioMixerBackend::open(library, &error);
        if (!backend) std::fprintf(stderr, "audio: %s; the game plays without sound\n", error.c_str());
        return backend;
    };
}

// In a window large pixel buffers come and go (sprite rasters, resampled copies, text drawn at
// changing sizes): each goes back to the system when it is freed instead of being kept for
// later, and the drawing threads share two pools of memory instead of holding one each.
void keepWindowMemoryLean() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
}

int checkData(GameSetup& game) {
    // Scenes of the build order that have no file yet are listed but do not fail the check;
    // a level without its file is a problem of the level catalogue.
    const int levels = LevelCatalogue::of(game.engine()).count();
    for (const auto& name : game.library().missingBuildScenes())
        if (game.library().buildIndexOf(name) < 1 || game.library().buildIndexOf(name) > levels)
            std::printf("note: the build order names \"%s\", which has no scene file yet\n", name.c_str());
    const auto problems = game.checkData();
    for (const auto& p : problems)
        MessageLine::print(stdout, p);
    if (problems.empty())
        std::printf("data ok: %zu scenes, %zu prefabs\n", game.library().sceneNames().size(),
                    game.library().prefabNames().size());
    return problems.empty() ? 0 : 1;
}

// woolly --texts: the whole table in one language, for translators and reviews.
int printTexts(const CommandLine& cl, const fs::path& assets) {
    TextTable table;
    std::string problem;
    if (!table.loadFile(assets / "texts" / "texts.json",
                        (assets.filename() / "texts" / "texts.json").generic_string(), &problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 2;
    }
    const std::string language = cl.language.empty() ? TextTable::kEnglish : cl.language;
    for (const auto& [key, text] : table.entries(language))
        std::printf("%s\t%s\n", key.c_str(), text.c_str());
    return 0;
}

} // namespace

int runGame(int argc, char** argv, const GameContent& content) {
    // A file size limit makes a write that would pass it fail (a refused save, a trace that
    // cannot be written) instead of ending the game in the middle of a clear.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    auto parsed = parseCommandLine(argc, argv, &error);
    if (!parsed) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), commandLineUsage().c_str());
        return 2;
    }
    const CommandLine cl = *parsed;
    StartProfile& profile = StartProfile::instance();
    if (cl.profileStart) profile.enable();
    if (cl.help) {
        std::fputs(commandLineHelp().c_str(), stdout);
        return 0;
    }
    std::string looked;
    const fs::path assets = assetFolder(cl, argv[0], &looked);
    if (assets.empty()) {
        MessageLine::print(stderr,
                           "woolly: the game's assets were not found: " + looked + "; give --assets DIR");
        return 2;
    }
    if (cl.printTexts) return printTexts(cl, assets);
    // Without --headless (or --script) the game plays in a window.
    const bool window = !cl.headless && !cl.checkData;
    if (window) {
        if (const std::string problem = SdlRunLoop::displayProblem(); !problem.empty()) {
            MessageLine::print(stderr, problem);
            return 2;
        }
        keepWindowMemoryLean();
    }

    // The script is read before anything runs, so a broken one changes nothing.
    ParsedScript script;
    if (!cl.checkData && !cl.scriptFile.empty()) {
        std::error_code ec;
        if (fs::is_directory(cl.scriptFile, ec)) {
            std::fprintf(stderr, "%s: is a folder, not a script\n", cl.scriptFile.c_str());
            return 2;
        }
        std::string text, why;
        if (!FileText::read(cl.scriptFile, FileText::kDataMost, text, why)) {
            MessageLine::print(stderr, cl.scriptFile + ": " + why);
            return 2;
        }
        script = parseRunnerScript(text, cl.scriptFile);
        if (!script.error.empty()) {
            MessageLine::print(stderr, script.error);
            return 2;
        }
    }

    profile.mark("command line and script");
    GameSetup game(cl, assets, window);
    Engine& engine = game.engine();
    if (!cl.checkData) {
        // Traced from the start: a data problem found while setting up is a `warn` line too.
        engine.trace().setEnabled(true);
        engine.trace().setTraceCalls(cl.traceCalls);
        if (!cl.traceFile.empty() && !engine.trace().openFile(cl.traceFile)) {
            std::fprintf(stderr, "%s: cannot be written\n", cl.traceFile.c_str());
            return 2;
        }
    }
    HeadlessRunner runner(engine, cl.maxTime);
    // A folder given with --assets (a test fixture) is complete in itself: no overlay goes on it.
    GameContent used = content;
    if (!cl.assetDir.empty()) used.assetOverlays.clear();
    if (!game.open(used, audioFor(window), &runner, &error)) {
        MessageLine::print(stderr, error);
        return 2;
    }
    if (cl.checkData) return checkData(game);
    // A level script that schedules an operation its class does not register is a broken build:
    // say so now rather than when the call falls due (--check-data lists these too).
    if (const auto unregistered = ScheduledOps::check(engine.registry()); !unregistered.empty()) {
        for (const auto& p : unregistered)
            MessageLine::print(stderr, p);
        return 2;
    }

    for (const auto& p : game.mediaProblems())
        MessageLine::print(stderr, p);
    if (cl.sceneGiven && !game.library().hasScene(cl.scene)) {
        // A missing default scene is reported when it is loaded.
        MessageLine::print(stderr, "woolly: no scene named \"" + cl.scene + "\"");
        return 2;
    }

    std::string storeProblem;
    std::unique_ptr<PreferenceStore> store = SqlitePreferenceStore::open(
        dataFolder(cl), &storeProblem, PrefRules::forLevels(LevelCatalogue::of(engine).count()));
    game.usePreferences(std::move(store));
    if (!storeProblem.empty()) {
        MessageLine::print(stderr, storeProblem);
        engine.warn(storeProblem);
    }
    // A window speaks the desktop's language; a headless run English, unless told otherwise.
    game.chooseLanguage(window ? TextTable::fromEnvironment() : std::string());
    profile.mark("preference store");

    if (window) {
        // The splash scene when there is one, else the art gallery.
        std::string first = game.library().hasScene("_Splash") ? "_Splash" : "_Gallery";
        if (cl.sceneGiven) first = cl.scene;
        WindowOptions options;
        options.width = cl.windowWidth;
        options.height = cl.windowHeight;
        options.exitAfterFirstFrame = cl.profileStart;
        options.profileFrames = cl.profileFrames;
        const int windowCode = SdlRunLoop::playInWindow(engine, first, options);
        profile.print(stdout);
        engine.trace().write("end");
        const bool traced = engine.trace().flush();
        engine.trace().setEnabled(false);
        game.closePreferences();
        if (!traced) {
            MessageLine::print(stderr, engine.trace().writeProblem());
            return windowCode == 0 ? 2 : windowCode;
        }
        return windowCode;
    }
    game.video().hookRunner(runner);
    installChooseAction(engine, runner);
    if (cl.profileStart) {
        // Headless: the first frame is the start's end.
        engine.startWith(cl.scene);
        engine.advanceFrame();
        profile.mark("first frame");
        profile.print(stdout);
        game.closePreferences();
        return 0;
    }
    const int code =
        cl.scriptFile.empty() ? runner.runFree(cl.scene) : runner.run(script, cl.scriptFile, cl.scene);
    game.closePreferences();
    return code;
}

} // namespace woolly
