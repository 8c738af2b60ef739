#include "platform/ads/AdOverlay.h"

#include "platform/ads/AdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

#include <cmath>
#include <string>

namespace woolly {

namespace {

const Color kBannerColor{0.86f, 0.87f, 0.89f, 1};
const Color kBannerTextColor{0.25f, 0.27f, 0.3f, 1};
const Color kScreenColor{0.08f, 0.09f, 0.12f, 1};
const Color kScreenTextColor{0.95f, 0.95f, 0.95f, 1};
const Color kCloseColor{0.95f, 0.95f, 0.95f, 1};
const Color kCloseTextColor{0.1f, 0.1f, 0.12f, 1};

// A child with a rectangle: anchors, pivot, size and offset in its parent.
GameObject& makeRect(Engine& engine, const char* name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax,
                     Vec2 pivot, Vec2 sizeDelta, Vec2 position = {}) {
    GameObject* obj = engine.createObject(name, &parent);
    auto* rect = obj->add<UIRect>();
    rect->setAnchors(anchorMin, anchorMax);
    rect->setPivot(pivot);
    rect->setSizeDelta(sizeDelta);
    rect->setAnchoredPosition(position);
    return *obj;
}

Text& makeText(Engine& engine, const char* name, GameObject& parent, const std::string& text, float fontSize,
               Color color) {
    GameObject& obj = makeRect(engine, name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    auto* t = obj.add<Text>();
    t->setFontSize(fontSize);
    t->setColor(color);
    t->setText(text);
    return *t;
}

// A text of the table (TextTable), in the run's language.
Text& makeKeyedText(Engine& engine, const char* name, GameObject& parent, const char* key, float fontSize,
                    Color color) {
    Text& t = makeText(engine, name, parent, "", fontSize, color);
    t.setTextKey(key);
    return t;
}

} // namespace

AdOverlay::AdOverlay(Engine& engine, AdNetwork& network) : engine_(engine), network_(network.link()) {}

AdOverlay::~AdOverlay() {
    if (auto link = network_.lock(); link && *link) (*link)->setDisplay(nullptr);
}

AdOverlay& AdOverlay::install(Engine& engine, AdNetwork& network) {
    AdOverlay* overlay = engine.system<AdOverlay>();
    // The UI it is drawn and tapped by, added now rather than from inside a frame.
    UISystem::of(engine);
    if (!overlay) overlay = engine.addSystem(std::make_unique<AdOverlay>(engine, network));
    network.setDisplay(overlay);
    return *overlay;
}

GameObject& AdOverlay::build() {
    if (GameObject* existing = root_.get()) return *existing;
    GameObject* root = engine_.createObject("AdOverlay");
    auto* canvas = root->add<Canvas>();
    // The test ads cover the whole screen, the banner strip included.
    canvas->setFullScreen(true);
    canvas->setSortingOrder(kSortingOrder);
    engine_.keepAcrossScenes(root);
    root_ = root->ref();

    // Banner strips; sized when a banner is shown. The bottom one is built last so that it
    // is drawn over a top one on a very short screen.
    for (BannerPlace place : {BannerPlace::Top, BannerPlace::Bottom}) {
        const bool top = place == BannerPlace::Top;
        GameObject& strip =
            makeRect(engine_, top ? "AdBannerTop" : "AdBannerBottom", *root, {0.5f, top ? 1.f : 0.f},
                     {0.5f, top ? 1.f : 0.f}, {0.5f, top ? 1.f : 0.f}, {0, 0});
        auto* look = strip.add<Image>();
        look->setColor(kBannerColor);
        // Taps on the strip go through: a test banner never keeps the player from a button.
        look->setRaycastTarget(false);
        makeKeyedText(engine_, "AdBannerLabel", strip, "ad.banner", 40, kBannerTextColor);
        strip.setActive(false);
        banners_[static_cast<int>(place)] = strip.ref();
    }

    // The full-screen panel: it stops every tap that is not on its close button.
    GameObject& screen = makeRect(engine_, "AdScreen", *root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    screen.add<Image>()->setColor(kScreenColor);
    GameObject& titleBox = makeRect(engine_, "AdTitleBox", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {1600, 160}, {0, 80});
    title_ = makeKeyedText(engine_, "AdTitle", titleBox, "ad.banner", 90, kScreenTextColor)
                 .object()
                 .getRef<Text>();
    GameObject& countBox = makeRect(engine_, "AdCountdownBox", screen, {0.5f, 0.5f}, {0.5f, 0.5f},
                                    {0.5f, 0.5f}, {1200, 100}, {0, -80});
    countdown_ = makeText(engine_, "AdCountdown", countBox, "", 60, kScreenTextColor).object().getRef<Text>();
    GameObject& close =
        makeRect(engine_, kCloseButtonName, screen, {1, 1}, {1, 1}, {1, 1}, {120, 120}, {-40, -40});
    close.add<Image>()->setColor(kCloseColor);
    auto* button = close.add<Button>();
    std::weak_ptr<AdNetwork*> link = network_;
    button->addListener([link] {
        if (auto l = link.lock(); l && *l) (*l)->closeShownAd();
    });
    close_ = close.getRef<Button>();
    makeText(engine_, "CloseAdLabel", close, "X", 64, kCloseTextColor);
    screen.setActive(false);
    screen_ = screen.ref();
    return *root;
}

void AdOverlay::setBanner(BannerPlace place, const BannerAd* banner) {
    GameObject* strip = banners_[static_cast<int>(place)].get();
    if (!banner && !strip) return;
    build();
    strip = banners_[static_cast<int>(place)].get();
    if (!strip) return;
    if (banner) {
        if (auto* rect = strip->get<UIRect>())
            rect->setSizeDelta({banner->size().width, banner->size().height});
    }
    if (strip->activeSelf() != (banner != nullptr)) strip->setActive(banner != nullptr);
}

void AdOverlay::showFullScreen(const FullScreenAd& ad) {
    build();
    GameObject* screen = screen_.get();
    if (!screen) return;
    const bool video = ad.kind() == AdKind::Rewarded;
    if (Text* title = title_.get()) title->setTextKey(video ? "ad.rewarded" : "ad.interstitial");
    if (Text* count = countdown_.get()) count->object().setActive(video);
    shownSecond_ = -1;
    if (video) updateFullScreen(ad, 0);
    screen->setActive(true);
}

void AdOverlay::updateFullScreen(const FullScreenAd& ad, double secondsShown) {
    if (ad.kind() != AdKind::Rewarded) return;
    auto link = network_.lock();
    const double length = link && *link ? (*link)->settings().videoTime : 5;
    setCountdown(length - secondsShown);
}

void AdOverlay::setCountdown(double secondsLeft) {
    const int whole = secondsLeft <= 0 ? 0 : static_cast<int>(std::ceil(secondsLeft - 1e-6));
    if (whole == shownSecond_) return;
    shownSecond_ = whole;
    if (Text* count = countdown_.get()) count->setTextKey("ad.reward_in", {std::to_string(whole)});
}

void AdOverlay::hideFullScreen() {
    if (GameObject* screen = screen_.get()) screen->setActive(false);
}

void AdOverlay::pausedFrame(Engine& engine, float) {
    if (auto* in = engine.system<Input>()) {
        // The back key goes to the shown ad, as on a phone: it closes it like its close
        // button, and the game never sees that press.
        in->input(engine);
        if (in->backReleased())
            if (auto link = network_.lock(); link && *link) (*link)->closeShownAd();
    }
    if (auto* ui = engine.system<UISystem>()) ui->processInput();
    if (auto* renderer = engine.system<Renderer>()) renderer->draw(engine);
}

} // namespace woolly
