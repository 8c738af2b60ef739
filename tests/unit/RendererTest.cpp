// The renderer gathers a frame only when one is drawn: every frame with an output (a window),
// never in a headless run unless asked (a screenshot). What it gathers is in drawing order and
// in canvas units.
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRasters.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

#include <gtest/gtest.h>

namespace woolly {
namespace {

struct CountingSource : DrawSource {
    int collected = 0;
    void collect(Engine&, DrawList& list) override {
        ++collected;
        const Vec2 box[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        list.addQuad(DrawSpace::Screen, 0, 0, nullptr, box, {1, 1, 1, 1});
    }
};

struct CountingOutput : RenderOutput {
    int frames = 0;
    std::size_t commands = 0;
    void present(const DrawList& list, Color) override {
        ++frames;
        commands = list.commands().size();
    }
};

TEST(Renderer, GathersOnlyFramesThatAreDrawn) {
    Engine engine;
    CountingSource source;
    Renderer& r = Renderer::of(engine);
    r.addSource(&source);
    for (int i = 0; i < 10; ++i)
        engine.advanceFrame();
    EXPECT_EQ(source.collected, 0); // headless: nothing drawn, nothing gathered
    DrawList list;
    r.buildFrame(engine, list);
    EXPECT_EQ(source.collected, 1);

    CountingOutput window;
    r.setOutput(&window);
    for (int i = 0; i < 3; ++i)
        engine.advanceFrame();
    EXPECT_EQ(window.frames, 3);
    EXPECT_EQ(source.collected, 4);
    EXPECT_EQ(window.commands, 1u);
    r.setOutput(nullptr);
    r.removeSource(&source);
}

// Art that takes a while to make: 2000 x 2000 pixels of overlapping gradient discs.
std::shared_ptr<Sprite> slowArt(const char* name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->size = {20, 20};
    s->pixelsPerUnit = 100;
    for (int i = 0; i < 40; ++i) {
        SpriteShape disc;
        disc.center = {10, 10};
        disc.radii = {10.0f - 0.2f * static_cast<float>(i), 0};
        disc.fill.kind = Paint::Kind::Radial;
        disc.fill.from = {10, 10};
        disc.fill.radius = 10;
        disc.fill.stops = {{0, {1, 1, 0, 1}}, {1, {0, 0.5f, 1, 0.5f}}};
        s->shapes.push_back(disc);
    }
    return s;
}

// With an output, a scene's rasters are asked for as it starts and made on the workers: its
// first frame is not presented until they are ready (the window keeps the last one), at most
// for half a second; the first frame of all is never held, nor one once the scene is shown.
TEST(Renderer, ANewScenesRastersAreMadeWhileTheLastFrameStaysShown) {
    Engine engine;
    SpriteLibrary sprites;
    sprites.add(slowArt("First"));
    sprites.add(slowArt("Next"));
    sprites.add(slowArt("Later"));
    Renderer& r = Renderer::of(engine);
    r.setSprites(&sprites);
    CountingOutput window;
    r.setOutput(&window);
    GameObject* cam = engine.createObject("Main Camera");
    cam->add<Camera>();
    auto* art = engine.createObject("Art")->add<SpriteRenderer>();
    art->setSprite("First");
    const double frame = 1.0 / 60;
    r.sceneChanged(engine); // what a scene switch does once the scene's objects are made
    engine.advanceFrame(frame);
    EXPECT_EQ(window.frames, 1) << "nothing was shown yet: the first frame waits for its art";

    art->setSprite("Next");
    r.sceneChanged(engine);
    engine.advanceFrame(frame);
    EXPECT_EQ(window.frames, 1) << "held while its art is made";
    EXPECT_EQ(r.framesHeld(), 1);
    int frames = 1;
    while (window.frames == 1 && frames < 40) {
        engine.advanceFrame(frame);
        ++frames;
    }
    EXPECT_EQ(window.frames, 2);
    EXPECT_LE(frames, 32) << "held for half a second at most";
    engine.advanceFrame(frame);
    EXPECT_EQ(window.frames, 3);

    // Once the scene is shown, art it needs anew is waited for: the picture does not stand.
    {
        SpriteRasters::Gathering ahead;
        sprites.find("Later")->texture(); // under way on the workers
    }
    art->setSprite("Later");
    engine.advanceFrame(frame);
    EXPECT_EQ(window.frames, 4);
    r.setOutput(nullptr);
    r.setSprites(nullptr);
}

TEST(Renderer, SpritesAreOrderedAndSeenThroughTheCamera) {
    Engine engine;
    SpriteLibrary sprites;
    auto square = std::make_shared<Sprite>();
    square->name = "Square";
    square->size = {1, 1};
    square->pixelsPerUnit = 8;
    sprites.add(square);
    Renderer& r = Renderer::of(engine);
    r.setSprites(&sprites);
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setPosition({10, 7, -60});
    cam->add<Camera>();
    struct Thing {
        const char* name;
        Vec3 at;
        int order;
    };
    // Drawn: by order, then farther z first, then scene order.
    const Thing things[] = {
        {"front", {10, 7, 0}, 2}, {"far", {11, 7, 5}, 1}, {"near", {12, 7, -5}, 1}, {"back", {9, 7, 0}, -3}};
    for (const auto& t : things) {
        GameObject* o = engine.createObject(t.name);
        o->setPosition(t.at);
        auto* s = o->add<SpriteRenderer>();
        s->setSprite("Square");
        s->setSortingOrder(t.order);
    }
    GameObject* off = engine.createObject("off");
    auto* hidden = off->add<SpriteRenderer>();
    hidden->setSprite("Square");
    hidden->setEnabled(false);
    DrawList list;
    r.buildFrame(engine, list);
    ASSERT_EQ(list.commands().size(), 4u);
    // The centre of each square on the screen tells which one it is: one unit is 108 canvas
    // units, the camera's x (10) is the middle of the screen (960).
    const float expectedX[] = {960 - 108, 960 + 108, 960 + 216, 960};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& v = list.commands()[i].vertices;
        EXPECT_NEAR((v[0].position.x + v[2].position.x) / 2, expectedX[i], 1e-2f) << i;
        EXPECT_NEAR((v[0].position.y + v[2].position.y) / 2, 540, 1e-2f) << i;
    }
    r.setSprites(nullptr);
}

TEST(Renderer, SpriteBoundsAndNativeSize) {
    Engine engine;
    SpriteLibrary sprites;
    auto hill = std::make_shared<Sprite>();
    hill->name = "Hill";
    hill->size = {2, 1};
    hill->pivot = {0.5f, 0};
    hill->pixelsPerUnit = 100;
    sprites.add(hill);
    Renderer::of(engine).setSprites(&sprites);
    GameObject* o = engine.createObject("Hill");
    auto* r = o->add<SpriteRenderer>();
    r->setSprite("Hill");
    o->setPosition({3, 4, 0});
    o->setLocalScale({2, 2, 1});
    struct Case {
        float rotation;
        bool flipY;
        Vec2 min, max;
    };
    const Case cases[] = {
        {0, false, {1, 4}, {5, 6}},
        {90, false, {1, 2}, {3, 6}}, // turned a quarter: it now reaches left of its foot
        {0, true, {1, 2}, {5, 4}},   // upside down about its foot
    };
    for (const auto& c : cases) {
        o->setLocalRotation(c.rotation);
        r->setFlipY(c.flipY);
        const WorldBounds b = r->bounds();
        EXPECT_NEAR(b.min.x, c.min.x, 1e-4f) << c.rotation << c.flipY;
        EXPECT_NEAR(b.min.y, c.min.y, 1e-4f) << c.rotation << c.flipY;
        EXPECT_NEAR(b.max.x, c.max.x, 1e-4f) << c.rotation << c.flipY;
        EXPECT_NEAR(b.max.y, c.max.y, 1e-4f) << c.rotation << c.flipY;
    }
    r->setSprite("Nothing");
    EXPECT_EQ(r->bounds().size(), (Vec2{0, 0}));

    GameObject* canvas = engine.createObject("UI");
    canvas->add<UIRect>();
    canvas->add<Canvas>();
    GameObject* pic = engine.createObject("Pic", canvas);
    pic->add<UIRect>();
    auto* image = pic->add<Image>();
    image->setSprite("Hill");
    image->setNativeSize();
    EXPECT_EQ(UIRect::of(*pic)->size(), (Vec2{200, 100}));
    Renderer::of(engine).setSprites(nullptr);
}

} // namespace
} // namespace woolly

namespace woolly {
namespace {

struct ScaledOutput : RenderOutput {
    float scale = 1;
    void present(const DrawList&, Color) override {}
    float pixelsPerCanvasPixel() const override { return scale; }
};

// The art is rasterized for the output's pixels: on a screen twice as wide as the canvas a
// sprite's raster is twice as wide, in the world and in a canvas, while where it is drawn (in
// canvas units) stays; the raster cache grows with the screen's pixels and shrinks back.
TEST(Renderer, TheArtIsRasterizedForTheOutputsPixels) {
    Engine engine;
    SpriteLibrary sprites;
    auto square = std::make_shared<Sprite>();
    square->name = "Square";
    square->size = {1, 1};
    square->pixelsPerUnit = 32;
    sprites.add(square);
    Renderer& r = Renderer::of(engine);
    r.setSprites(&sprites);
    UISystem::of(engine);
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->add<Camera>();
    engine.createObject("World")->add<SpriteRenderer>()->setSprite("Square");
    GameObject* canvas = engine.createObject("UI");
    canvas->add<UIRect>();
    canvas->add<Canvas>();
    GameObject* icon = engine.createObject("Icon", canvas);
    auto* rect = icon->add<UIRect>();
    rect->setAnchors({0, 0}, {0, 0});
    rect->setSizeDelta({128, 128});
    icon->add<Image>()->setSprite("Square");
    struct Seen {
        int worldWidth, uiWidth;
        float worldLeft, uiLeft;
    };
    auto draw = [&](RenderOutput* output) {
        r.setOutput(output);
        DrawList list;
        r.buildFrame(engine, list);
        Seen s{};
        for (const DrawCommand& c : list.commands()) {
            EXPECT_TRUE(c.texture);
            if (!c.texture) continue;
            (c.space == DrawSpace::World ? s.worldWidth : s.uiWidth) = c.texture->width();
            (c.space == DrawSpace::World ? s.worldLeft : s.uiLeft) = c.vertices[0].position.x;
        }
        r.setOutput(nullptr);
        return s;
    };
    const Seen none = draw(nullptr);
    ScaledOutput same, twice, smaller;
    twice.scale = 2;
    smaller.scale = 0.5f;
    const Seen one = draw(&same);
    EXPECT_EQ(one.worldWidth, none.worldWidth);
    EXPECT_EQ(one.uiWidth, none.uiWidth);
    ASSERT_GT(none.worldWidth, 0);
    ASSERT_GT(none.uiWidth, 0);
    const Seen two = draw(&twice);
    EXPECT_EQ(two.worldWidth, 2 * none.worldWidth);
    EXPECT_EQ(two.uiWidth, 2 * none.uiWidth);
    EXPECT_FLOAT_EQ(two.worldLeft, none.worldLeft);
    EXPECT_FLOAT_EQ(two.uiLeft, none.uiLeft);
    r.setOutput(&twice);
    DrawList list;
    r.buildFrame(engine, list);
    EXPECT_EQ(SpriteRasters::instance().budget(), 4 * Renderer::kRasterBudget);
    EXPECT_EQ(Sprite::longestRaster(), 4096.0f);
    const Seen half = draw(&smaller);
    EXPECT_LT(half.worldWidth, none.worldWidth);
    EXPECT_EQ(SpriteRasters::instance().budget(), Renderer::kRasterBudget) << "never below 1920 x 1080's";
    EXPECT_EQ(Sprite::longestRaster(), 2048.0f);
    r.setSprites(nullptr);
}

} // namespace
} // namespace woolly
