#include "app/GameSetup.h"

#include "app/GameRegistry.h"
#include "app/TextKeyCheck.h"
#include "game/levels/LevelContract.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/ads/AdsSetup.h"
#include "platform/anim/AnimationSetup.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/StartProfile.h"
#include "platform/data/LevelCatalogue.h"
#include "platform/headless/VideoLayer.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/physics/PhysicsSetup.h"
#include "platform/sdl/FontCache.h"
#include "platform/skeletal/SkeletalSystem.h"
#include "platform/ui/TextDrawer.h"

#include <cstdio>

namespace woolly {

namespace {

EngineSettings settingsFor(const CommandLine& cl, bool window) {
    EngineSettings settings;
    settings.fps = cl.fps;
    settings.fixedStep = static_cast<float>(cl.fixedStep);
    settings.seed = cl.seed;
    // Follows `window`, not cl.headless: a browser test sets cl.headless to true but passes
    // `window` as true, so this stays false.
    settings.headless = !window;
    return settings;
}

const char* prefTypeName(PrefType t) {
    return t == PrefType::Int ? "int" : (t == PrefType::Float ? "float" : "string");
}

} // namespace

GameSetup::GameSetup(const CommandLine& commandLine, std::filesystem::path assets, bool window)
    : commandLine_(commandLine), assets_(std::move(assets)), engine_(settingsFor(commandLine, window)),
      library_(assets_) {
    engine_.setTexts(&texts_);
}

GameSetup::~GameSetup() {
    // The video layer's services go before the engine that holds their objects.
    video_.reset();
    closePreferences();
}

bool GameSetup::open(const GameContent& content, const AudioSystem::BackendOpener& openAudio,
                     HeadlessRunner* runner, std::string* error) {
    StartProfile& profile = StartProfile::instance();
    registerGameClasses(engine_.registry());
    content.addTo(engine_.registry(), library_);
    if (!library_.open(error)) return false;
    engine_.setScenes(&library_);
    {
        const std::filesystem::path file = assets_ / "texts" / "texts.json";
        std::string problem;
        if (!texts_.loadFile(file, (assets_.filename() / "texts" / "texts.json").generic_string(), &problem))
            mediaProblems_.push_back(problem);
    }
    profile.mark("classes and scene library");
    AudioSystem::install(engine_, assets_, openAudio, &mediaProblems_);
    profile.mark("sound");
    // Particles are simulated headless too (screenshots show them); they never touch the game's draws.
    ParticleWorld::install(engine_, assets_, true, &mediaProblems_);
    profile.mark("particles");
    library_.setAssetExists([this](FieldKind kind, const std::string& name) {
        return kind != FieldKind::Clip || audioClipExists(engine_, name);
    });
    TextDrawer::use(&FontCache::shared());
    video_ = std::make_unique<VideoLayer>(engine_, library_, assets_);
    profile.mark("sprites, drawing and UI");
    installPhysics(engine_);
    animation_ = installAnimation(engine_);
    // A controller or rig named in data must have its file (a broken file is reported as such).
    library_.setNamedAssetExists([this](const std::string& kind, const std::string& name) {
        std::string why;
        if (kind == "controller")
            return animation_->library().controller(name, &why) != nullptr ||
                   why.rfind("no animation named", 0) != 0;
        if (kind == "rig")
            return SkeletalSystem::of(engine_).rigs().find(name, &why) != nullptr ||
                   (why.find("no such rig file") == std::string::npos && why.rfind("no rig named", 0) != 0);
        return true;
    });
    // A data check runs nothing, so it has no ad network (its config files are checked apart).
    if (!commandLine_.checkData) installAds(engine_, commandLine_, runner);
    profile.mark("physics, animation, ads");
    return true;
}

namespace {

// Every text of the table in every language, regular and bold, must be drawn whole by one
// face (the game's own, else a Noto face): a letter no face has is one line naming the key,
// the language and the letter.
std::vector<std::string> checkTextGlyphs(const TextTable& table) {
    std::vector<std::string> out;
    TextDrawer* drawer = TextDrawer::current();
    if (!drawer || !drawer->available()) return out;
    for (const TextTable::Language& l : TextTable::languages())
        for (const auto& [key, text] : table.entries(l.code))
            for (bool bold : {false, true}) {
                // The places hold numbers (a sheep's name is a text of its own).
                const std::u32string missing = drawer->lacking(
                    TextTable::fill(text, std::vector<std::string>(10, "0123456789")), bold, l.code);
                if (missing.empty()) continue;
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing[0]));
                out.push_back(
                    table.fileName() + ": /texts/" + key + "/" + l.code + ": no font has " + code +
                    (bold ? " in bold" : "") +
                    (missing.size() > 1 ? " (and " + std::to_string(missing.size() - 1) + " more)" : ""));
                break;
            }
    return out;
}

} // namespace

std::vector<std::string> GameSetup::checkData() {
    auto problems = video_->readAllSprites();
    auto add = [&problems](const std::vector<std::string>& more) {
        problems.insert(problems.end(), more.begin(), more.end());
    };
    // Clips and controllers, rigs (with the sprites their parts draw) and the config files.
    if (animation_) add(animation_->library().checkAll());
    add(SkeletalSystem::of(engine_).rigs().checkAll(
        [this](const std::string& name) { return library_.assetExists(FieldKind::Sprite, name); }));
    add(checkConfigFiles(library_.root()));
    add(texts_.check());
    add(checkTextKeys(texts_, library_));
    add(checkTextGlyphs(texts_));
    add(mediaProblems_);
    add(library_.checkAll(engine_));
    const LevelCatalogue& levels = LevelCatalogue::of(engine_);
    add(levels.problems());
    add(levels.unreachable(library_.sceneNames(), [this](const std::string& scene) {
        return library_.displayPath(library_.scenePath(scene));
    }));
    add(LevelContract::checkGame(engine_, library_));
    return problems;
}

// `store` must not be null, since the observer is set through it. The old store is closed first,
// so the engine does not keep a pointer to it once prefs_ is replaced.
void GameSetup::usePreferences(std::unique_ptr<PreferenceStore> store) {
    closePreferences();
    prefs_ = std::move(store);
    prefs_->setWriteObserver([this](const PrefEntry& e) {
        TraceValue value = e.type == PrefType::Int     ? TraceValue(std::int64_t(e.intValue))
                           : e.type == PrefType::Float ? TraceValue(e.floatValue)
                                                       : TraceValue(e.stringValue);
        engine_.trace().write(
            "pref", {{"key", e.key}, {"type", std::string(prefTypeName(e.type))}, {"value", value}});
    });
    engine_.setPrefs(prefs_.get());
}

std::string GameSetup::chooseLanguage(const std::string& device) {
    std::string code = commandLine_.language;
    if (code.empty()) {
        const std::string saved = engine_.prefs().readString(PrefKeys::Language);
        if (TextTable::findLanguage(saved)) code = saved;
    }
    if (code.empty()) code = device;
    if (!TextTable::findLanguage(code)) code = TextTable::kEnglish;
    engine_.texts().setLanguage(code);
    return code;
}

// Clears the engine's pointer before freeing the store. It may run twice: runGame closes the store
// before returning, and the destructor then finds prefs_ already empty.
void GameSetup::closePreferences() {
    engine_.setPrefs(nullptr);
    prefs_.reset();
}

} // namespace woolly
