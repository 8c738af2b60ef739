// Woolly Road in a web page: the same game as the desktop's window, on the browser back end
// (platform/web). The page script (platform/web/page) loads the data, reads the saved
// progress and sizes the canvas before this runs.
#include "app/GameSetup.h"
#include "game/play/ChooseAction.h"
#include "game/state/PrefRules.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/data/LevelCatalogue.h"
#include "platform/data/TextTable.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/VideoLayer.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"
#include "platform/web/BrowserPreferenceStore.h"
#include "platform/web/WebAudioBackend.h"
#include "platform/web/WebPage.h"

#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace woolly;

namespace {

// Where the page puts the store of its earlier builds (a SQLite file in an IDBFS folder), for
// the first start to carry it over.
constexpr const char* kOldStoreFolder = "/old-data";

// The page's address may ask for a browser test run: ?test (every frame 1/60 s of game time,
// ads in game time, the trace kept for the test to read), &seed=N, &scene=NAME, &lang=CODE, &hold=TEXT (the
// game holds after the first frame whose trace has a line containing TEXT).
// clang-format off
EM_JS(int, webTestMode, (), { return new URLSearchParams(location.search).has("test") ? 1 : 0; });
// clang-format on
// clang-format off
EM_JS(int, webSeed, (), {
    const s = parseInt(new URLSearchParams(location.search).get("seed"), 10);
    return isFinite(s) && s > 0 ? s : 1;
});
// clang-format on
// clang-format off
EM_JS(char*, webParam, (const char* name), {
    const s = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

// The player's languages as the browser lists them, most wanted first, joined by commas.
// clang-format off
EM_JS(char*, webLanguages, (), {
    const list = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ""];
    const s = list.join(",");
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

// The page's own notices in the run's language: the message of a phone held upright, the words
// when the game has ended.
// clang-format off
EM_JS(void, webPageTexts, (const char* turn, const char* thanks), {
    const t = document.getElementById("turnText");
    if (t) t.textContent = UTF8ToString(turn);
    Module.thanksText = UTF8ToString(thanks);
});
// clang-format on

// clang-format off
EM_JS(void, webMark, (const char* name), {
    if (Module.startTimes) Module.startTimes[UTF8ToString(name)] = performance.now();
});
// clang-format on

// Everything the page runs, alive until the tab closes.
struct Game {
    std::unique_ptr<GameSetup> setup;
    std::unique_ptr<WebPage> page;
    std::string text; // the last answer handed to the page script
};
Game* game = nullptr;

// Where a finger goes to touch `object` (the centre of its drawn rectangle, canvas units), as
// "X Y", or "" when it is not drawn.
std::string centreOf(const GameObject& object) {
    for (const UIElement& e : UISystem::of(game->setup->engine()).elements()) {
        if (e.object != &object || !e.graphic->shown()) continue;
        Vec2 centre = e.toSpace.apply(e.graphic->rectMin() + e.graphic->rectSize() * 0.5f);
        if (e.space == DrawSpace::World) {
            Camera* camera = e.canvas->camera();
            if (!camera) return "";
            centre = camera->worldToCanvas(centre);
        }
        return Trace::formatFloat(centre.x) + " " + Trace::formatFloat(centre.y);
    }
    return "";
}

} // namespace

extern "C" void woolly_test_hold(const char* text, int frame);

int main() {
    webMark("main");
    // The page's data file holds the assets in /assets and the font in /fonts.
    setenv("WOOLLY_FONT_DIR", "/fonts", 1);
    auto param = [](const char* name) {
        char* text = webParam(name);
        std::string value = text;
        std::free(text);
        return value;
    };
    const bool test = webTestMode() != 0;
    const std::string sceneAsked = param("scene");
    const std::string holdAt = param("hold");

    CommandLine cl;
    cl.seed = static_cast<std::uint64_t>(webSeed());
    // A test counts the ad network's timings in game time, as a headless run does.
    cl.headless = test;
    if (const std::string lang = param("lang"); TextTable::findLanguage(lang)) cl.language = lang;
    game = new Game;
    game->setup = std::make_unique<GameSetup>(cl, WOOLLY_ASSET_DIR, true);
    GameSetup& setup = *game->setup;
    WebAudioBackend* audio = nullptr;
    auto openAudio = [&audio](AudioLibrary& library) -> std::unique_ptr<AudioBackend> {
        std::string error;
        auto backend = WebAudioBackend::open(library, &error);
        if (!backend) std::fprintf(stderr, "audio: %s; the game plays without sound\n", error.c_str());
        audio = backend.get();
        return backend;
    };
    std::string error;
    if (!setup.open({}, openAudio, nullptr, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    Engine& engine = setup.engine();
    webMark("setUp");
    for (const auto& p : setup.mediaProblems())
        std::fprintf(stderr, "%s\n", p.c_str());
    for (const auto& p : setup.video().problems())
        std::fprintf(stderr, "%s\n", p.c_str());
    game->page = std::make_unique<WebPage>(engine, audio);

    // The trace is what a browser test reads; a player's page keeps none.
    engine.trace().setEnabled(test);

    std::string storeProblem;
    std::unique_ptr<PreferenceStore> store = BrowserPreferenceStore::open(
        kOldStoreFolder, &storeProblem, PrefRules::forLevels(LevelCatalogue::of(engine).count()));
    if (!storeProblem.empty()) {
        std::fprintf(stderr, "%s\n", storeProblem.c_str());
        engine.warn(storeProblem);
    }
    setup.usePreferences(std::move(store));
    // The language the player chose, else the browser's (a test run: English, or &lang=CODE).
    std::string device;
    if (!test) {
        char* languages = webLanguages();
        std::vector<std::string> list;
        std::string item;
        for (const char* c = languages; *c; ++c) {
            if (*c == ',') {
                list.push_back(item);
                item.clear();
            } else {
                item += *c;
            }
        }
        list.push_back(item);
        std::free(languages);
        device = TextTable::fromLocales(list);
    }
    setup.chooseLanguage(device);
    webPageTexts(engine.texts().text("page.turn").c_str(), engine.texts().text("page.thanks").c_str());

    std::string first = setup.library().hasScene("_Splash") ? "_Splash" : "_Gallery";
    if (!sceneAsked.empty() && setup.library().hasScene(sceneAsked)) first = sceneAsked;
    if (test && !holdAt.empty()) woolly_test_hold(holdAt.c_str(), 0);
    webMark("run");
    // &render=software: the game's rasterizer draws the whole frame (the GPU's reference);
    // &render=webgl: WebGL2 even where the browser draws it in software.
    const std::string render = param("render");
    game->page->run(first, test,
                    render == "software" ? WebPage::Drawing::Software
                    : render == "webgl"  ? WebPage::Drawing::Gpu
                                         : WebPage::Drawing::Best);
    return 0;
}

// The browser test's way in.
extern "C" {

// The trace lines from number `from` on, one per line.
EMSCRIPTEN_KEEPALIVE const char* woolly_test_lines(int from) {
    game->text.clear();
    const auto& lines = game->setup->engine().trace().lines();
    for (std::size_t i = static_cast<std::size_t>(std::max(0, from)); i < lines.size(); ++i) {
        game->text += lines[i];
        game->text += '\n';
    }
    return game->text.c_str();
}

// Every stored preference as one JSON object, as the runner's `pref dump` writes it.
EMSCRIPTEN_KEEPALIVE const char* woolly_test_prefs() {
    game->text = "{";
    bool firstEntry = true;
    for (const PrefEntry& e : game->setup->engine().prefs().entries()) {
        if (!firstEntry) game->text += ',';
        firstEntry = false;
        Trace::appendJsonString(game->text, e.key);
        game->text += ':';
        Trace::appendValue(game->text, e.type == PrefType::Int     ? TraceValue(std::int64_t(e.intValue))
                                       : e.type == PrefType::Float ? TraceValue(e.floatValue)
                                                                   : TraceValue(e.stringValue));
    }
    game->text += '}';
    return game->text.c_str();
}

// The current frame at 1920 x 1080, as the runner's `screenshot` draws it, into FILE; "" or
// the error.
EMSCRIPTEN_KEEPALIVE const char* woolly_test_screenshot(const char* file) {
    game->text = game->setup->video().screenshot(file);
    return game->text.c_str();
}

// Where to touch: "button NAME" (a shown button, or a path to one) or "option right" / "option
// wrong" (the picture of the shown choice panel's option leading to that flag). "X Y" in canvas
// units, or "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* woolly_test_find(const char* what) {
    const std::string ask = what;
    game->text.clear();
    if (ask.rfind("button ", 0) == 0) {
        if (Button* b = UISystem::of(game->setup->engine()).findShownButton(ask.substr(7)))
            game->text = centreOf(b->object());
    } else if (ask == "option right" || ask == "option wrong") {
        if (GameObject* option = optionButton(game->setup->engine(), ask == "option right")) {
            const GameObject* picture = option->findChild("Picture");
            game->text = centreOf(picture ? *picture : *option);
        }
    }
    return game->text.c_str();
}

// Every shown button a finger could tap now, one "NAME X Y" a line (the name as the runner's
// `tap` takes it, the point in canvas units), for a random player.
EMSCRIPTEN_KEEPALIVE const char* woolly_test_buttons() {
    game->text.clear();
    UISystem& ui = UISystem::of(game->setup->engine());
    for (const UIElement& e : ui.elements()) {
        auto* b = e.object->get<Button>();
        if (!b || !b->isLive() || !e.graphic->shown()) continue;
        std::string name = e.object->name();
        if (GameObject* parent = e.object->parent()) name = parent->name() + "/" + name;
        if (ui.findShownButton(name) != b) continue;
        const std::string at = centreOf(*e.object);
        if (!at.empty()) game->text += name + " " + at + "\n";
    }
    return game->text.c_str();
}

// Holds the game after the frame that writes a trace line containing `text` (from the lines
// not yet read by this call on), or after frame `frame` when `text` is empty. 0 releases it.
EMSCRIPTEN_KEEPALIVE void woolly_test_hold(const char* text, int frame) {
    Engine& engine = game->setup->engine();
    const std::string wanted = text;
    auto from = std::make_shared<std::size_t>(engine.trace().lines().size());
    if (wanted.empty()) {
        game->page->holdWhen([&engine, frame] { return engine.clock().frameCount() >= frame; });
        return;
    }
    game->page->holdWhen([&engine, wanted, from] {
        const auto& lines = engine.trace().lines();
        for (; *from < lines.size(); ++*from)
            if (lines[*from].find(wanted) != std::string::npos) return true;
        return false;
    });
}

// The frame the game is held after, or 0 while it runs.
EMSCRIPTEN_KEEPALIVE int woolly_test_held() {
    return game->page->held() ? static_cast<int>(game->setup->engine().clock().frameCount()) : 0;
}

EMSCRIPTEN_KEEPALIVE void woolly_test_release() {
    game->page->release();
}

// Frame times so far as JSON; `clear` starts counting afresh.
EMSCRIPTEN_KEEPALIVE const char* woolly_test_stats(int clear) {
    const WebPage::FrameStats s = game->page->stats();
    if (clear) game->page->clearStats();
    const WebGlCanvas* gpu = game->page->gpuCanvas();
    char buffer[320];
    std::snprintf(
        buffer, sizeof buffer,
        "{\"frames\":%lld,\"meanMs\":%.3f,\"p50Ms\":%.3f,\"p95Ms\":%.3f,\"maxMs\":%.3f,\"renderer\":\"%s\","
        "\"gpuFrames\":%lld,\"softwareFrames\":%lld,\"atlasStarts\":%d}",
        static_cast<long long>(s.frames), s.meanMs, s.p50Ms, s.p95Ms, s.maxMs, gpu ? "webgl2" : "software",
        static_cast<long long>(gpu ? gpu->framesDrawn() : 0),
        static_cast<long long>(gpu ? gpu->framesInSoftware() : 0), gpu ? gpu->atlasResets() : 0);
    game->text = buffer;
    return game->text.c_str();
}
}
