// The scene and prefab reader: the input is written once as a scene file and once as a
// prefab file of an asset folder whose other files are the game's own, and both are checked
// as `--check-data` does (objects built, prefabs instanced, references resolved).
#include "app/GameRegistry.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace woolly;

namespace {

fs::path g_assets;
Engine* g_engine = nullptr;

void link(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directory_symlink(from, to, ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fs::path real = WOOLLY_ASSET_DIR;
    std::string pattern = (fs::temp_directory_path() / "woolly-fuzz-scene-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_assets = pattern;
    // The game's own folders, except that scenes/ and prefabs/ also hold the input.
    for (const auto& entry : fs::directory_iterator(real)) {
        const std::string name = entry.path().filename().string();
        if (name == "scenes" || name == "prefabs") continue;
        if (entry.is_directory())
            link(entry.path(), g_assets / name);
        else
            fs::copy_file(entry.path(), g_assets / name);
    }
    fs::create_directories(g_assets / "scenes");
    fs::create_directories(g_assets / "prefabs");
    for (const auto& entry : fs::directory_iterator(real / "prefabs")) {
        if (entry.is_directory())
            link(entry.path(), g_assets / "prefabs" / entry.path().filename());
        else
            fs::copy_file(entry.path(), g_assets / "prefabs" / entry.path().filename());
    }
    EngineSettings settings;
    settings.headless = true;
    g_engine = new Engine(settings);
    registerGameClasses(g_engine->registry());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path scene = g_assets / "scenes" / "_Fuzz.json";
    const fs::path prefab = g_assets / "prefabs" / "_Fuzz.json";
    std::ofstream(scene, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(prefab, std::ios::binary | std::ios::trunc) << text;
    // A new library each time: it keeps the files it has read.
    SceneLibrary library(g_assets);
    std::string error;
    if (!library.open(&error)) return 0;
    g_engine->setScenes(&library);
    library.checkFile(*g_engine, scene);
    library.checkFile(*g_engine, prefab);
    g_engine->setScenes(nullptr);
    return 0;
}
