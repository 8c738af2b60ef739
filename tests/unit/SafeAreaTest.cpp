// The banner's strip at the bottom of the screen is kept for the banner: the world camera frames
// the level above it and screen canvases lay out above it, inside a notch's side margins.
#include "platform/render/SafeArea.h"

#include "platform/ads/AdNetwork.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "tests/unit/GameHarness.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace woolly::test {
namespace {

TEST(SafeArea, InsetsAreKeptSaneAndGiveTheRectangleLeft) {
    struct Case {
        float left, right, bottom, top;
        float width, height, cx, cy;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1920, 1080, 960, 540},
        {0, 0, 108, 0, 1920, 972, 960, 594},   // the bottom banner
        {90, 90, 108, 0, 1740, 972, 960, 594}, // and a notch's margins on both sides
        {-5, NAN, 108, INFINITY, 1920, 972, 960, 594},
        {2000, 2000, 0, 0, 960, 1080, 960, 540}, // never less than half the screen
    };
    for (const Case& c : cases) {
        const SafeArea a(c.left, c.right, c.bottom, c.top);
        EXPECT_FLOAT_EQ(a.width(), c.width) << c.left << " " << c.bottom;
        EXPECT_FLOAT_EQ(a.height(), c.height) << c.left << " " << c.bottom;
        EXPECT_FLOAT_EQ(a.centre().x, c.cx);
        EXPECT_FLOAT_EQ(a.centre().y, c.cy);
    }
}

TEST(SafeArea, TheGameKeepsTheBannersStripAndFramesTheWorldAndCanvasesAboveIt) {
    GameHarness h;
    const float banner = AdNetwork::of(h.engine).fullWidthBannerSize().height;
    const SafeArea& area = Renderer::of(h.engine).safeArea();
    EXPECT_EQ(area.bottom(), banner);
    h.start("Level1");
    Camera* cam = Camera::main(h.engine);
    ASSERT_NE(cam, nullptr);
    // The camera's whole frame, 2 * size high, stands on the banner's top edge.
    const Vec3 p = cam->object().position();
    EXPECT_NEAR(cam->worldToCanvas({p.x, p.y - cam->size()}).y, banner, 1e-3);
    EXPECT_NEAR(cam->worldToCanvas({p.x, p.y + cam->size()}).y, 1080, 1e-3);
    // A screen canvas's rectangle is the area above the banner, a full-screen one the screen.
    GameObject* hud = h.find("LevelHud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(UIRect::sizeOf(*hud).y, 1080 - banner);
    EXPECT_EQ(hud->position().y, banner + (1080 - banner) / 2);
    GameObject* overlay = h.find("UI");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(UIRect::sizeOf(*overlay).y, 1080);
}

TEST(SafeArea, ANotchMarginMovesTheFrameAndCanvasesInFromTheSides) {
    GameHarness h;
    Renderer& r = Renderer::of(h.engine);
    r.setSafeArea({80, 80, r.safeArea().bottom(), 0});
    h.start("Level1");
    GameObject* bar = h.find("LevelBar");
    ASSERT_NE(bar, nullptr);
    // The bar is anchored to the top middle: it stays at the middle of the narrower area.
    EXPECT_NEAR(bar->position().x, 960, 1e-3);
    GameObject* hud = h.find("LevelHud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(UIRect::sizeOf(*hud).x, 1920 - 160);
}

// A part of an animal's or person's figure that its rig hides in the pose it stands in (the
// lion's mallet, shown only by level 13's "hammer"): not drawn, so not below anything.
bool hiddenFigurePart(const SpriteRenderer& r) {
    if (r.enabled()) return false;
    for (const GameObject* at = r.object().parent(); at; at = at->parent())
        if (at->get<SkeletalAnimation>()) return true;
    return false;
}

// The lowest point of a sprite as drawn, in world units.
float spriteBottom(const SpriteRenderer& r, const Sprite& s) {
    const Affine2 m = r.object().worldMatrix();
    float lowest = INFINITY;
    for (float u : {0.0f, 1.0f})
        for (float v : {0.0f, 1.0f}) {
            const Vec2 local{(u - s.pivot.x) * s.size.x, (v - s.pivot.y) * s.size.y};
            lowest = std::min(lowest, m.apply(local).y);
        }
    return lowest;
}

// Every level of the build order: nothing of the level's own (its stops, options, obstacles) and
// none of the sheep reaches below the banner's top edge, whatever option is later shown.
TEST(SafeArea, EveryLevelStandsAboveTheBanner) {
    GameHarness probe;
    const SceneLibrary& library = probe.game.library();
    int levels = 0;
    for (int index = 1;; ++index) {
        const auto name = library.sceneAt(index);
        if (!name) break;
        if (!library.hasScene(*name)) continue;
        ++levels;
        GameHarness h;
        h.start(*name);
        h.seconds(0.1);
        Camera* cam = Camera::main(h.engine);
        ASSERT_NE(cam, nullptr) << *name;
        const float bannerTop = AdNetwork::of(h.engine).fullWidthBannerSize().height;
        const float edge = cam->canvasToWorld({0, bannerTop}).y;
        const SpriteLibrary* sprites = Renderer::of(h.engine).sprites();
        ASSERT_NE(sprites, nullptr);
        std::ostringstream below;
        for (const auto& held : h.engine.roots()) {
            GameObject* root = held.get();
            const std::string& n = root->name();
            // The level base's backdrop and ground go on under the banner on purpose.
            if (n == "LevelBase" || n == "ChoicePanels" || root->persistent()) continue;
            for (SpriteRenderer* r : root->getInChildren<SpriteRenderer>(true)) {
                const Sprite* s = r->sprite().empty() ? nullptr : sprites->find(r->sprite().name);
                if (!s || hiddenFigurePart(*r)) continue;
                const float bottom = spriteBottom(*r, *s);
                if (bottom < edge - 0.02f) below << " " << r->object().name() << " (" << bottom << ")";
            }
        }
        if (GameObject* flock = h.find("AllSheeps"))
            for (std::size_t i = 0; i < flock->childCount(); ++i)
                if (flock->childAt(i)->position().y < edge + 0.3f) below << " " << flock->childAt(i)->name();
        EXPECT_TRUE(below.str().empty())
            << *name << ": below the banner's edge at y " << edge << ":" << below.str();
    }
    EXPECT_GE(levels, 4);
}

} // namespace
} // namespace woolly::test
