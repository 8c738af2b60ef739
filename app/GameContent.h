#pragma once

#include "platform/core/ComponentRegistry.h"
#include "platform/data/SceneLibrary.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace woolly {

// What a build of the game adds to the game's own classes and assets. The shipped game adds
// nothing; the test build adds the scripts of its test scenes and tests/assets.
struct GameContent {
    // Folders laid out like the asset folder whose scenes, prefabs and anims add to it.
    std::vector<std::filesystem::path> assetOverlays;
    // Registers the build's own component and script classes.
    std::function<void(ComponentRegistry&)> registerClasses;

    // For a set-up that builds only part of the game: the classes and the overlays.
    void addTo(ComponentRegistry& registry, SceneLibrary& library) const {
        if (registerClasses) registerClasses(registry);
        for (const auto& folder : assetOverlays)
            library.addOverlay(folder);
    }
};

} // namespace woolly
