/*
 * Pins how ad units and the privacy address are read from JSON, what is reported when a key is
 * bad, and how the result reaches a running ad network. The first tests feed text or files
 * straight to AdUnitConfig and GameConfig and compare the values and problem lines that come back.
 * The later ones write a temporary asset folder and go through installAds and checkConfigFiles, so
 * they also cover the trace warnings and the file names used in messages. Tests on the shipped
 * files read them from WOOLLY_ASSET_DIR and therefore fail when those files are edited badly.
 */
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdUnitConfig.h"
#include "platform/ads/AdsSetup.h"
#include "platform/ads/Reachability.h"
#include "platform/core/Engine.h"
#include "platform/data/GameConfig.h"
#include "platform/data/SceneLibrary.h"
#include "platform/headless/CommandLine.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace woolly;

namespace {

// The accepted form is 38 characters: the 11 of "ca-app-pub-", 16 digits, a slash and 10 digits.
// Several bad rows keep that length on purpose, so that a length check alone can't pass the test:
// 17 digits, a slash and 9 digits also make 38.
TEST(AdUnitIdTest, OnlyTheStandardFormIsAccepted) {
    struct Case {
        const char* id;
        bool ok;
    };
    const Case cases[] = {
        {"ca-app-pub-0000000000000000/1111111111", true},
        {"ca-app-pub-1234567890123456/0987654321", true},
        {"", false},
        {"ca-app-pub-000000000000000/1111111111", false},    // 15-digit account
        {"ca-app-pub-00000000000000000/111111111", false},   // slash one place late
        {"ca-app-pub-0000000000000000/11111111111", false},  // 39 characters
        {"ca-app-pub-0000000000000000/111111111", false},    // 9-digit unit
        {"ca-app-pub-0000000000000000-1111111111", false},   // no slash
        {"ca-app-pub-00000000000000x0/1111111111", false},   // letter in the account
        {"ca-app-pub-0000000000000000/11111 1111", false},   // space in the unit
        {"CA-APP-PUB-0000000000000000/1111111111", false},   // prefix is lower case
        {"xx-app-pub-0000000000000000/1111111111", false},   // wrong prefix
        {"ca-app-pub-0000000000000000/1111111111\n", false}, // trailing newline
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdUnitConfig::isWellFormedUnitId(c.id), c.ok) << '"' << c.id << '"';
}

TEST(AdUnitConfigTest, ShippedFileHasAWellFormedUnitForEveryKind) {
    std::vector<std::string> problems;
    const auto config = AdUnitConfig::fromFile(
        std::filesystem::path(WOOLLY_ASSET_DIR) / "config" / "ads.json", "assets/config/ads.json", &problems);
    // Comparing with an empty list, instead of asking whether it is empty, makes a failure print
    // the problem lines themselves.
    EXPECT_EQ(problems, std::vector<std::string>{});
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded})
        EXPECT_TRUE(AdUnitConfig::isWellFormedUnitId(config.unitId(kind))) << adKindName(kind);
}

TEST(AdUnitConfigTest, EachBadKeyIsOneLineNamingFileAndKeyAndOnlyThatKindIsLost) {
    struct Case {
        const char* name;
        const char* text;
        // Just the beginning of each expected line, in the order the lines are reported. The
        // wording after it is free to change.
        std::vector<std::string> problemsStartWith;
        std::vector<bool> kept; // banner, interstitial, rewarded
    };
    const Case cases[] = {
        {"all good",
         R"({"banner":"ca-app-pub-0000000000000000/1111111111","interstitial":"ca-app-pub-0000000000000000/2222222222",
             "rewarded":"ca-app-pub-0000000000000000/3333333333"})",
         {},
         {true, true, true}},
        {"bad interstitial",
         R"({"banner":"ca-app-pub-0000000000000000/1111111111","interstitial":"ca-app-pub-0000/2222222222",
             "rewarded":"ca-app-pub-0000000000000000/3333333333"})",
         {"ads.json: \"interstitial\": \"ca-app-pub-0000/2222222222\" is not an ad unit identifier"},
         {true, false, true}},
        {"missing rewarded, number for banner",
         R"({"banner":12,"interstitial":"ca-app-pub-0000000000000000/2222222222"})",
         {"ads.json: \"banner\": not a string", "ads.json: \"rewarded\": missing"},
         {false, true, false}},
        {"not JSON", "{\"banner\": ", {"ads.json: not a JSON object"}, {false, false, false}},
        {"an array", "[]", {"ads.json: not a JSON object"}, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        const auto config = AdUnitConfig::fromText(c.text, "ads.json", &problems);
        // The loop below indexes both lists with the same i, so a different count has to end the
        // test here.
        ASSERT_EQ(problems.size(), c.problemsStartWith.size());
        for (std::size_t i = 0; i < problems.size(); ++i) {
            // Searching backwards from position 0 can match nowhere but at the start, so a result
            // of 0 means the line begins with the expected text.
            EXPECT_EQ(problems[i].rfind(c.problemsStartWith[i], 0), 0u) << problems[i];
            EXPECT_EQ(problems[i].find('\n'), std::string::npos);
        }
        int k = 0;
        // The kinds must be walked in the order of the flags in `kept`, because k advances in step
        // with them. A lost kind shows as an empty unit id: in "bad interstitial" the second flag
        // is false and the other two ids survive.
        for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded})
            EXPECT_EQ(!config.unitId(kind).empty(), c.kept[static_cast<std::size_t>(k++)])
                << adKindName(kind);
    }
}

TEST(AdUnitConfigTest, MissingFileIsOneProblem) {
    std::vector<std::string> problems;
    // The path that is opened and the name used in messages are separate arguments. The check
    // below expects the second one at the start of the line.
    AdUnitConfig::fromFile("/nonexistent/ads.json", "assets/config/ads.json", &problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("assets/config/ads.json: cannot be read", 0), 0u);
}

// The banner unit has 3 digits after the slash instead of 10, so its key is dropped while the
// other two are kept. Both ways of asking for a banner must then fail: with the empty id that the
// network hands out, and with the malformed text itself.
TEST(AdUnitConfigTest, KindWithABadUnitAlwaysFailsToLoad) {
    Engine engine{EngineSettings{}};
    AdNetwork& ads = AdNetwork::install(engine, AdNetwork::Settings{});
    ads.setUnits(AdUnitConfig::fromText(
        R"({"banner":"ca-app-pub-0000000000000000/111","interstitial":"ca-app-pub-0000000000000000/2222222222",
            "rewarded":"ca-app-pub-0000000000000000/3333333333"})",
        "ads.json", nullptr));
    engine.advanceFrame();
    // Whatever the game passes for the banner, nothing is configured to match it.
    auto withConfigured =
        ads.makeBanner(ads.unitId(AdKind::Banner), ads.fullWidthBannerSize(), BannerPlace::Bottom);
    auto withFileText =
        ads.makeBanner("ca-app-pub-0000000000000000/111", ads.fullWidthBannerSize(), BannerPlace::Bottom);
    // The interstitial is the counterpart with a good unit. Its success shows that loads are
    // answered within the frames below, so the banner failures come from the unit and not from
    // waiting too briefly.
    auto inter = ads.makeInterstitial(ads.unitId(AdKind::Interstitial));
    withConfigured->load(AdRequest::plain());
    withFileText->load(AdRequest::plain());
    inter->load(AdRequest::plain());
    // Thirty frames of 1/60 s make up the half second that the network takes to answer under its
    // default settings.
    for (int i = 0; i < 30; ++i)
        engine.advanceFrame();
    EXPECT_EQ(withConfigured->state(), NetworkAd::State::Failed);
    EXPECT_EQ(withFileText->state(), NetworkAd::State::Failed);
    EXPECT_TRUE(inter->isLoaded());
}

// A bad or missing address never leaves the setting empty: the default address takes its place and
// one problem line tells why. When the text is no JSON object at all, the line names the file
// without a key.
TEST(GameConfigTest, PrivacyAddressIsReadOrReportedWithFileAndKey) {
    struct Case {
        const char* name;
        const char* text;
        const char* url;
        // The whole expected line, compared exactly. Empty means that nothing may be reported.
        const char* problem;
    };
    const Case cases[] = {
        {"good", R"({"privacyUrl":"https://example.net/p"})", "https://example.net/p", ""},
        {"missing", R"({})", GameConfig::kDefaultPrivacyUrl, "game.json: \"privacyUrl\": missing"},
        {"not an address", R"({"privacyUrl":"privacy.html"})", GameConfig::kDefaultPrivacyUrl,
         "game.json: \"privacyUrl\": not a web address (http:// or https://)"},
        {"not a string", R"({"privacyUrl":3})", GameConfig::kDefaultPrivacyUrl,
         "game.json: \"privacyUrl\": not a web address (http:// or https://)"},
        {"broken", R"({"privacyUrl":)", GameConfig::kDefaultPrivacyUrl, "game.json: not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        const auto config = GameConfig::fromText(c.text, "game.json", &problem);
        EXPECT_EQ(config.privacyUrl(), c.url);
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(GameConfigTest, ShippedFileNamesThePlaceholderPage) {
    std::string problem;
    const auto config = GameConfig::fromFile(std::filesystem::path(WOOLLY_ASSET_DIR) / "config" / "game.json",
                                             "assets/config/game.json", &problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(config.privacyUrl(), "https://example.org/woolly-road/privacy");
}

} // namespace

namespace {

// An asset folder of its own: a build order and the given ads.json.
struct AssetFolder {
    // Named after the object's own address, so two folders alive at once in a process don't
    // collide. The object owns the directory and deletes it when destroyed, so it should not be
    // copied: the first copy to go would take the files from the other.
    std::filesystem::path root;
    explicit AssetFolder(const std::string& adsJson) {
        root = std::filesystem::temp_directory_path() /
               ("woolly-ads-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(root / "config");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before anyone reads it.
        std::ofstream(root / "build.json") << R"({"order": []})";
        std::ofstream(root / "config" / "ads.json") << adsJson;
    }
    ~AssetFolder() { std::filesystem::remove_all(root); }
};

// The rewarded unit has 9 digits after the slash, one too few, while the other two are well
// formed. One warning is therefore expected from the whole setup.
TEST(InstallAdsTest, CommandLineSetsTheConditionsAndABadUnitIsReportedOnce) {
    AssetFolder assets(R"({"banner":"ca-app-pub-0000000000000000/1111111111",
                           "interstitial":"ca-app-pub-0000000000000000/2222222222",
                           "rewarded":"ca-app-pub-0000000000000000/333333333"})");
    SceneLibrary library(assets.root);
    ASSERT_TRUE(library.open(nullptr));
    // Locals are destroyed in reverse order, so the engine goes first, then the library whose
    // address it was given, then the folder on disk. Keep the declarations in this order.
    Engine engine{EngineSettings{}};
    engine.setScenes(&library);
    // Must come before installAds, since the warning is looked up in the trace lines afterwards.
    engine.trace().setEnabled(true);
    CommandLine cl;
    cl.headless = true;
    cl.online = false;
    cl.adsFill = false;
    cl.videoWatch = false;
    AdNetwork& ads = installAds(engine, cl, nullptr);

    EXPECT_FALSE(Reachability::of(engine).online());
    EXPECT_FALSE(ads.fills());
    EXPECT_FALSE(ads.videoWatched());
    EXPECT_FALSE(ads.settings().realTime);
    EXPECT_EQ(ads.unitId(AdKind::Rewarded), "");
    EXPECT_EQ(ads.unitId(AdKind::Banner), "ca-app-pub-0000000000000000/1111111111");
    std::vector<std::string> warns;
    for (const auto& l : engine.trace().lines())
        if (l.find("\"ev\":\"warn\"") != std::string::npos) warns.push_back(l);
    ASSERT_EQ(warns.size(), 1u);
    // Trace lines are JSON, so quotes inside a message are escaped there. The literal stands for
    // the characters \"rewarded\", backslashes included.
    const std::string name = assets.root.filename().string() + "/config/ads.json: \\\"rewarded\\\"";
    EXPECT_NE(warns[0].find(name), std::string::npos) << warns[0];
    // A second call has to return the network that is already installed, not a new one. Comparing
    // addresses proves it is the same object.
    EXPECT_EQ(&installAds(engine, cl, nullptr), &ads) << "one network per run";
}

TEST(InstallAdsTest, DataCheckReportsBothConfigFiles) {
    EXPECT_EQ(checkConfigFiles(WOOLLY_ASSET_DIR), std::vector<std::string>{})
        << "the shipped files are clean";
    // The folder holds a banner unit and no game.json. That makes three problems in a fixed order:
    // the two missing ad keys, then the unreadable file.
    AssetFolder assets(R"({"banner":"ca-app-pub-0000000000000000/1111111111"})");
    const auto problems = checkConfigFiles(assets.root);
    // Messages start with the folder's own name and not its full path, so the expected text is
    // built from the last path component.
    const std::string folder = assets.root.filename().string();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].rfind(folder + "/config/ads.json: \"interstitial\": missing", 0), 0u)
        << problems[0];
    EXPECT_EQ(problems[1].rfind(folder + "/config/ads.json: \"rewarded\": missing", 0), 0u) << problems[1];
    EXPECT_EQ(problems[2], folder + "/config/game.json: cannot be read");
}

} // namespace
