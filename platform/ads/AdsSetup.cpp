/*
 * Wires the advertising parts into an engine at start-up and checks their config files without an
 * engine. installAds sets reachability, installs the network, applies the command line to it, and
 * only then gives it the overlay and its unit identifiers. The same switches can change later
 * through script actions, which act on the same engine and network objects.
 */
#include "platform/ads/AdsSetup.h"

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdUnitConfig.h"
#include "platform/ads/Reachability.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneSource.h"
#include "platform/data/GameConfig.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/render/Renderer.h"

#include <string>
#include <vector>

namespace woolly {

namespace {
std::string shownName(const std::filesystem::path& root, const char* file) {
    // Shortens the path for messages: a root of "build/assets" and "ads.json" give
    // "assets/config/ads.json", with forward slashes on every platform.
    return (root.filename() / "config" / file).generic_string();
}
} // namespace

std::vector<std::string> checkConfigFiles(const std::filesystem::path& assetRoot) {
    std::vector<std::string> problems;
    // The parsed configs are thrown away here, since only the problems matter.
    AdUnitConfig::fromFile(assetRoot / "config" / "ads.json", shownName(assetRoot, "ads.json"), &problems);
    std::string problem;
    GameConfig::fromFile(assetRoot / "config" / "game.json", shownName(assetRoot, "game.json"), &problem);
    if (!problem.empty()) problems.push_back(problem);
    return problems;
}

AdNetwork& installAds(Engine& engine, const CommandLine& commandLine, HeadlessRunner* runner) {
    Reachability::of(engine).setOnline(commandLine.online);

    AdNetwork::Settings settings;
    settings.realTime = !commandLine.headless;
    AdNetwork& network = AdNetwork::install(engine, settings);
    network.setFill(commandLine.adsFill);
    network.setVideoWatched(commandLine.videoWatch);
    AdOverlay::install(engine, network);
    // The bottom banner's strip is kept for it: the game's picture and its canvases go above.
    Renderer& renderer = Renderer::of(engine);
    const SafeArea was = renderer.safeArea();
    // The banner height replaces the old bottom inset instead of adding to it; the other three
    // sides keep their values.
    renderer.setSafeArea({was.left(), was.right(), network.fullWidthBannerSize().height, was.top()});

    // Without a scene source there is no asset root to read from, so no units are set and nothing
    // is reported.
    if (SceneSource* library = engine.scenes()) {
        std::vector<std::string> problems;
        network.setUnits(AdUnitConfig::fromFile(library->root() / "config" / "ads.json",
                                                shownName(library->root(), "ads.json"), &problems));
        for (const auto& p : problems)
            engine.reportDataError(p);
    }

    if (runner) {
        using Kind = ScriptAction::Kind;
        // The handlers hold the engine and the network by reference, so both must outlive the
        // runner's use of them.
        runner->setHandler(Kind::Online, [&engine](const ScriptAction& a) {
            Reachability::of(engine).setOnline(a.flag);
            return std::string();
        });
        runner->setHandler(Kind::Ads, [&network](const ScriptAction& a) {
            network.setFill(a.flag);
            return std::string();
        });
        runner->setHandler(Kind::Video, [&network](const ScriptAction& a) {
            network.setVideoWatched(a.flag);
            return std::string();
        });
    }
    return network;
}

} // namespace woolly
