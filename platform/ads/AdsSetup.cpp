#include "platform/ads/AdsSetup.h"

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdUnitConfig.h"
#include "platform/ads/Reachability.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneLibrary.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"

#include <string>
#include <vector>

namespace woolly {

AdNetwork& installAds(Engine& engine, const CommandLine& commandLine, HeadlessRunner* runner) {
    Reachability::of(engine).setOnline(commandLine.online);

    AdNetwork::Settings settings;
    settings.realTime = !commandLine.headless;
    AdNetwork& network = AdNetwork::install(engine, settings);
    network.setFill(commandLine.adsFill);
    network.setVideoWatched(commandLine.videoWatch);
    AdOverlay::install(engine, network);

    if (SceneLibrary* library = engine.scenes()) {
        const auto path = library->root() / "config" / "ads.json";
        const std::string shown = (library->root().filename() / "config" / "ads.json").generic_string();
        std::vector<std::string> problems;
        network.setUnits(AdUnitConfig::fromFile(path, shown, &problems));
        for (const auto& p : problems)
            engine.reportDataError(p);
    }

    if (runner) {
        using Kind = ScriptAction::Kind;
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
