// A random player for the shipped game: taps on the buttons shown, touches and drags
// anywhere, the back key, choices at the stops, the network and the ads switched on and off,
// and waits, from a scene of the build order, on a real preference store. It fails on a frame
// longer than a second of wall time, on a stuck game (no scene change, no pop-up and no input
// taken for 60 s of game time) and on a `warn` line that means a game fault; a crash or a
// sanitizer report ends the process. Each run is written as runner scripts
// (monkey-SEED-PART.txt, with the store as the part found it), so a failing part replays with
// `tests/run_scenario.sh build/asan/woolly FILE`; its trace is kept beside it (.trace).
//
//   woolly_monkey SEED ACTIONS OUT_FOLDER
#include "app/GameSetup.h"
#include "game/ads/demoads.h"
#include "game/home/HomeController.h"
#include "game/home/UI.h"
#include "game/play/ChooseAction.h"
#include "game/play/GameManager.h"
#include "game/state/FirstRunDefaults.h"
#include "game/state/PrefRules.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/Reachability.h"
#include "platform/core/Random.h"
#include "platform/data/LevelCatalogue.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace woolly;

namespace {

constexpr double kStuckSeconds = 60;
constexpr double kSlowFrameSeconds = 1;

// Warn lines that speak of the data being built (a level of the build order without its scene
// file yet) or of the device, not of a game fault.
bool benignWarn(const std::string& line) {
    return line.find("no scene named \\\"Level") != std::string::npos ||
           line.find("no scene with build index") != std::string::npos ||
           line.find("preference store") != std::string::npos || line.find("prefs.db") != std::string::npos;
}

std::string quoted(const std::string& s) {
    if (s.find_first_of(" #\"") == std::string::npos && !s.empty()) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// One part of a run: the game from its start until it quits (or the actions run out).
class Part {
  public:
    Part(std::uint64_t seed, const fs::path& data, const std::string& scene, std::ofstream& script)
        : game_(commandLine(seed), WOOLLY_ASSET_DIR, false), script_(script) {
        GameManager::resetClassState();
        HomeController::resetClassState();
        demoads::demo = {};
        UI::instance = {};
        Engine& engine = game_.engine();
        engine.trace().setEnabled(true);
        std::string error;
        if (!game_.open(GameContent{}, {}, nullptr, &error)) {
            std::fprintf(stderr, "monkey: %s\n", error.c_str());
            std::exit(2);
        }
        std::string problem;
        game_.usePreferences(SqlitePreferenceStore::open(
            data, &problem, PrefRules::forLevels(LevelCatalogue::of(engine).count())));
        // A player has been through the home screen once before reaching any other scene.
        FirstRunDefaults::apply(engine.prefs());
        // The store as this part finds it, so that the script replays on a fresh folder.
        for (const PrefEntry& e : engine.prefs().entries()) {
            script_ << "pref set " << quoted(e.key) << " ";
            if (e.type == PrefType::Int)
                script_ << "int " << e.intValue;
            else if (e.type == PrefType::Float)
                script_ << "float " << Trace::formatFloat(e.floatValue);
            else
                script_ << "string " << quoted(e.stringValue);
            script_ << "\n";
        }
        engine.startWith(scene);
        script_ << "load " << scene << "\n";
    }

    Engine& engine() { return game_.engine(); }

    // One frame; "" or why the run fails.
    std::string frame() {
        Engine& e = engine();
        const auto start = std::chrono::steady_clock::now();
        e.advanceFrame();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (wall > kSlowFrameSeconds) return "a frame took " + std::to_string(wall) + " s of wall time";
        ++frames_;
        return readTrace();
    }

    // Lets `frames` frames pass; "" or why the run fails.
    // Game time, as the runner's `wait` counts it: a full-screen ad holds it still while
    // frames go to the ad, so a wait begun under an ad lasts until it has closed; while the
    // pause panel stops game time the frames' time counts.
    std::string pass(int frames) {
        script_ << "wait " << Trace::formatDouble(frames / 60.0) << "\n";
        auto now = [this] { return engine().clock().frameTime() + engine().stoppedTime(); };
        const double end = now() + frames / 60.0;
        while (now() + 1e-9 < end && !engine().quitRequested())
            if (std::string why = frame(); !why.empty()) return why;
        return "";
    }

    bool adShown() { return engine().paused(); }

    // Every shown button a finger could tap now, as the runner names it.
    std::vector<std::string> shownButtons() {
        UISystem& ui = UISystem::of(engine());
        std::vector<std::string> names;
        std::set<std::string> seen;
        for (const UIElement& el : ui.elements()) {
            auto* b = el.object->get<Button>();
            if (!b || !b->isLive() || !el.graphic->shown()) continue;
            std::string name = el.object->name();
            if (GameObject* parent = el.object->parent()) name = parent->name() + "/" + name;
            if (!seen.insert(name).second) continue;
            if (ui.findShownButton(name)) names.push_back(name);
        }
        return names;
    }

    std::string tap(const std::string& name) {
        script_ << "tap " << quoted(name) << "\n";
        UISystem& ui = UISystem::of(engine());
        if (Button* b = ui.findShownButton(name)) ui.tapButton(*b);
        return "";
    }

    void touch(float x, float y) {
        script_ << "touch " << Trace::formatFloat(x) << " " << Trace::formatFloat(y) << "\n";
        Input& in = Input::of(engine());
        in.push({PointerEvent::Kind::Down, {x, y}});
        in.push({PointerEvent::Kind::Up, {x, y}});
        UISystem::of(engine()).processInput();
    }

    std::string drag(float x1, float y1, float x2, float y2, int frames) {
        script_ << "drag " << Trace::formatFloat(x1) << " " << Trace::formatFloat(y1) << " "
                << Trace::formatFloat(x2) << " " << Trace::formatFloat(y2) << " "
                << Trace::formatDouble(frames / 60.0) << "\n";
        Input& in = Input::of(engine());
        UISystem& ui = UISystem::of(engine());
        in.push({PointerEvent::Kind::Down, {x1, y1}});
        ui.processInput();
        for (int k = 1; k <= frames && !engine().quitRequested(); ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(frames);
            in.push({PointerEvent::Kind::Move, {x1 + (x2 - x1) * t, y1 + (y2 - y1) * t}});
            if (std::string why = frame(); !why.empty()) return why;
        }
        in.push({PointerEvent::Kind::Up, {x2, y2}});
        ui.processInput();
        return "";
    }

    void back() {
        script_ << "key back\n";
        Input::of(engine()).pushBackKey();
    }
    void choose(bool right) {
        script_ << "choose " << (right ? "right" : "wrong") << "\n";
        chooseOption(engine(), right);
    }
    void online(bool on) {
        script_ << "online " << (on ? "yes" : "no") << "\n";
        Reachability::of(engine()).setOnline(on);
    }
    void ads(bool fill) {
        script_ << "ads " << (fill ? "fill" : "nofill") << "\n";
        AdNetwork::of(engine()).setFill(fill);
    }
    void video(bool watch) {
        script_ << "video " << (watch ? "watch" : "skip") << "\n";
        AdNetwork::of(engine()).setVideoWatched(watch);
    }

    long frames() const { return frames_; }
    void saveTrace(const fs::path& file) {
        std::ofstream out(file);
        for (const std::string& line : engine().trace().lines())
            out << line << "\n";
    }
    std::size_t warnings() const { return benignWarnings_; }

  private:
    static CommandLine commandLine(std::uint64_t seed) {
        CommandLine cl;
        cl.seed = seed;
        cl.headless = true; // the ad network in game time, as in a replay
        return cl;
    }

    // New trace lines: progress for the stuck check, and the warn lines.
    std::string readTrace() {
        const auto& lines = engine().trace().lines();
        const double now = engine().clock().frameTime();
        for (; read_ < lines.size(); ++read_) {
            const std::string& line = lines[read_];
            if (line.find("\"ev\":\"scene\"") != std::string::npos ||
                (line.find("\"ev\":\"ui\"") != std::string::npos &&
                 line.find("\"shown\":true") != std::string::npos) ||
                (line.find("\"ev\":\"tap\"") != std::string::npos &&
                 line.find("\"handled\":true") != std::string::npos))
                lastProgress_ = now;
            if (line.find("\"ev\":\"warn\"") != std::string::npos) {
                if (!benignWarn(line)) return "a warn line: " + line;
                ++benignWarnings_;
            }
        }
        // A full-screen ad holds game time still; the game is not stuck while it shows.
        if (now - lastProgress_ > kStuckSeconds)
            return "stuck: no scene change, no pop-up and no input taken for " +
                   std::to_string(kStuckSeconds) + " s of game time";
        return "";
    }

    GameSetup game_;
    std::ofstream& script_;
    std::size_t read_ = 0;
    double lastProgress_ = 0;
    long frames_ = 0;
    std::size_t benignWarnings_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: woolly_monkey SEED ACTIONS OUT_FOLDER\n");
        return 2;
    }
    const std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
    const long actions = std::strtol(argv[2], nullptr, 10);
    const fs::path out = argv[3];
    fs::create_directories(out);
    const fs::path data = out / ("data-" + std::to_string(seed));
    fs::remove_all(data);

    // The monkey's own draws, apart from the game's (which come from the same seed).
    Random pick(seed * 7919 + 17);
    std::vector<std::string> scenes;
    {
        GameSetup probe(CommandLine{}, WOOLLY_ASSET_DIR, false);
        std::string error;
        if (!probe.open(GameContent{}, {}, nullptr, &error)) {
            std::fprintf(stderr, "monkey: %s\n", error.c_str());
            return 2;
        }
        for (int i = 0; i <= LevelCatalogue::of(probe.engine()).count(); ++i)
            if (auto name = probe.library().sceneAt(i)) scenes.push_back(*name);
    }
    if (scenes.empty()) return 2;

    long done = 0, frames = 0;
    int part = 0;
    std::size_t warnings = 0;
    std::string failure;
    std::string scene = scenes[seed % scenes.size()];
    while (done < actions && failure.empty()) {
        ++part;
        const fs::path scriptFile =
            out / ("monkey-" + std::to_string(seed) + "-" + std::to_string(part) + ".txt");
        std::ofstream script(scriptFile);
        const std::uint64_t gameSeed = seed + static_cast<std::uint64_t>(part) - 1;
        // Replays with tests/run_scenario.sh, which gives it a fresh data folder.
        script << "# args: --seed " << gameSeed << "\n";
        Part run(gameSeed, data, scene, script);
        failure = run.frame(); // the first frame, as the runner makes it after the script's start
        while (failure.empty() && done < actions && !run.engine().quitRequested()) {
            ++done;
            const int roll = pick.range(0, 100);
            if (roll < 45) {
                const auto buttons = run.shownButtons();
                if (!buttons.empty())
                    run.tap(
                        buttons[static_cast<std::size_t>(pick.range(0, static_cast<int>(buttons.size())))]);
            } else if (roll < 55) {
                run.touch(pick.range(0.0f, static_cast<float>(Renderer::kCanvasWidth)),
                          pick.range(0.0f, static_cast<float>(Renderer::kCanvasHeight)));
            } else if (roll < 60) {
                failure = run.drag(pick.range(0.0f, static_cast<float>(Renderer::kCanvasWidth)),
                                   pick.range(0.0f, static_cast<float>(Renderer::kCanvasHeight)),
                                   pick.range(0.0f, static_cast<float>(Renderer::kCanvasWidth)),
                                   pick.range(0.0f, static_cast<float>(Renderer::kCanvasHeight)),
                                   pick.range(1, 40));
            } else if (roll < 63) {
                run.back();
            } else if (roll < 75) {
                run.choose(pick.range(0, 3) != 0);
            } else if (roll < 77) {
                run.online(pick.range(0, 4) != 0);
            } else if (roll < 79) {
                run.ads(pick.range(0, 4) != 0);
            } else if (roll < 82) {
                run.video(pick.range(0, 3) != 0);
            }
            if (!failure.empty()) break;
            // A full-screen ad just shown is now and then closed at once (a video so closed
            // earns nothing); otherwise the wait below lasts until it ends by itself.
            if (run.adShown() && pick.range(0, 3) == 0) run.tap("CloseAdBtn");
            // Then some time: mostly a few frames, now and then seconds.
            failure = run.pass(roll >= 82 ? pick.range(6, 240) : pick.range(1, 8));
        }
        frames += run.frames();
        warnings += run.warnings();
        script.close();
        if (!failure.empty()) {
            fs::path traceFile = scriptFile;
            run.saveTrace(traceFile.replace_extension(".trace"));
            std::printf("seed %llu: FAILED after %ld actions: %s (replay: %s)\n",
                        static_cast<unsigned long long>(seed), done, failure.c_str(), scriptFile.c_str());
            return 1;
        }
        // The game quit (the back key at home): it starts again where a player would.
        scene = scenes[static_cast<std::size_t>(pick.range(0, static_cast<int>(scenes.size())))];
    }
    std::printf(
        "seed %llu: %ld actions, %ld frames, %d starts, %zu warn lines of missing scenes or the store\n",
        static_cast<unsigned long long>(seed), done, frames, part, warnings);
    fs::remove_all(data);
    return 0;
}
