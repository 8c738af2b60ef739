// Drawing a level-sized frame: 300 sprites, 40 UI elements and three particle systems, by the
// game's rasterizer at four sizes, beside the same triangles in one raw call to SDL's software
// renderer (into memory). What showing a frame in a window costs is measured by scripts/bench
// against a trivial window on the same renderer.
#include "bench/BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRasterizer.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/SoftwareFrame.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RenderClasses.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextDrawer.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace woolly {
namespace {

// A level's worth of things to draw, built once.
struct LevelFrame {
    Engine engine;
    SpriteLibrary sprites;
    SoftwareFrame frame{1920, 1080};

    LevelFrame() {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        TextDrawer::use(&FontCache::shared()); // as the game's set-up does
        registerRenderClasses(engine.registry());
        std::vector<std::string> problems;
        sprites.loadFolder(std::string(WOOLLY_ASSET_DIR) + "/sprites", problems);
        Renderer::of(engine).setSprites(&sprites);
        UISystem::of(engine);
        GameObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 7, -60});
        cam->add<Camera>();
        const char* world[] = {"Cloud", "Hill", "Tree", "Coin", "Ground", "Sheep", "Bubble"};
        for (int i = 0; i < 300; ++i) {
            GameObject* o = engine.createObject("Thing" + std::to_string(i));
            o->setPosition(
                {-9.0f + static_cast<float>(i % 30) * 0.6f, 2.5f + static_cast<float>(i / 30) * 0.9f, 0});
            o->setLocalRotation(static_cast<float>((i * 37) % 360) * (i % 3 == 0 ? 1.0f : 0.0f));
            o->setLocalScale({0.5f, 0.5f, 1});
            auto* r = o->add<SpriteRenderer>();
            r->setSprite(world[i % 7]);
            r->setSortingOrder(i % 5);
        }
        GameObject* canvas = engine.createObject("GameUI");
        canvas->add<UIRect>();
        canvas->add<Canvas>();
        const char* ui[] = {"Button", "Panel", "Coin", "Round", "ButtonOrange"};
        for (int i = 0; i < 40; ++i) {
            GameObject* o = engine.createObject("Ui" + std::to_string(i), canvas);
            auto* rect = o->add<UIRect>();
            rect->setAnchors({0, 0}, {0, 0});
            rect->setSizeDelta({220, 90});
            rect->setAnchoredPosition(
                {120.0f + static_cast<float>(i % 8) * 230, 120.0f + static_cast<float>(i / 8) * 180});
            if (i % 4 == 3) {
                o->add<Text>()->setText("Level " + std::to_string(i));
            } else {
                auto* img = o->add<Image>();
                img->setSprite(ui[i % 5]);
                if (i % 10 == 2) {
                    img->setFill(Image::Fill::Radial);
                    img->setFillAmount(0.6f);
                }
            }
        }
        // Three particle systems, run for a second so that their particles are out.
        ParticleWorld::install(engine, WOOLLY_ASSET_DIR, true);
        const char* effects[] = {"dust", "confetti", "fire"};
        for (int i = 0; i < 3; ++i) {
            GameObject* o = engine.createObject(std::string("Effect") + effects[i]);
            o->setPosition({-4.0f + 4.0f * static_cast<float>(i), 4, 0});
            auto* ps = o->add<ParticleSystem>();
            ps->effect = effects[i];
            ps->play();
        }
        for (int i = 0; i < 60; ++i)
            engine.advanceFrame();
    }
};

// Stands for a window of the frame's size, so that the art is rasterized for its pixels.
struct SizedOutput : RenderOutput {
    float scale = 1;
    void present(const DrawList&, Color) override {}
    float pixelsPerCanvasPixel() const override { return scale; }
};

// The scene is built on the first call, by whichever benchmark runs first. Callers therefore fetch
// it before their timed loop, so that loading and warm-up stay out of the measurement. It is
// shared, so a benchmark must leave it as it found it.
LevelFrame& level() {
    static LevelFrame* f = new LevelFrame(); // kept for the whole run
    return *f;
}

void BM_GatherLevelFrame(benchmark::State& state) {
    LevelFrame& f = level();
    DrawList list;
    bench::AllThreadsCpu cpu;
    for (auto _ : state) {
        Renderer::of(f.engine).buildFrame(f.engine, list);
        // Keeps the compiler from treating the built list as unused and dropping work from the
        // loop.
        benchmark::DoNotOptimize(list.commands().data());
    }
    cpu.report(state, 1e3);
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
}
BENCHMARK(BM_GatherLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's rasterizer on 1, 2 or every usable core (0), at 1280 x 720, 1920 x 1080,
// 2560 x 1440 and 3840 x 2160: wall time, and beside it the processor time of all the drawing
// threads together.
void BM_DrawLevelFrame(benchmark::State& state) {
    LevelFrame& f = level();
    FrameRasterizer rasterizer(static_cast<unsigned>(state.range(0)));
    const int height = static_cast<int>(state.range(1));
    auto target = PixelBuffer::make(height * 16 / 9, height);
    SizedOutput output;
    output.scale = static_cast<float>(height) / 1080.0f;
    Renderer::of(f.engine).setOutput(&output);
    DrawList list;
    // The rasters and copies of this size made first, as a window has them after its first
    // frames.
    for (int i = 0; i < 3; ++i)
        rasterizer.draw(list, Renderer::of(f.engine).buildFrame(f.engine, list), *target);
    bench::AllThreadsCpu cpu;
    for (auto _ : state) {
        const Color clear = Renderer::of(f.engine).buildFrame(f.engine, list);
        rasterizer.draw(list, clear, *target);
    }
    cpu.report(state, 1e3);
    Renderer::of(f.engine).setOutput(nullptr);
    state.counters["threads"] = rasterizer.threads();
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
}
BENCHMARK(BM_DrawLevelFrame)
    ->ArgNames({"threads", "height"})
    ->ArgsProduct({{1, 2, 0}, {720, 1080, 1440, 2160}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same triangles, already in screen pixels, in one call with one texture.
void BM_RawGeometryOneCall(benchmark::State& state) {
    LevelFrame& f = level();
    DrawList list;
    // Gathered once, ahead of the loop, so only SDL's clear, draw and present are timed.
    Renderer::of(f.engine).buildFrame(f.engine, list);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const auto& c : list.commands()) {
        // Each command counts its indices from its own first vertex, so they must be shifted when
        // the commands are joined. The base has to be read before this command's vertices are
        // appended: if 4 are already there, index 2 becomes 6.
        const int base = static_cast<int>(vertices.size());
        // The frame's y runs upward and SDL's downward, hence 1080 - y: a vertex at 1000 goes to
        // 80. Colour parts from 0 to 1 become bytes with the fraction cut off, so 0.5 gives 127.
        for (const auto& v : c.vertices)
            vertices.push_back({{v.position.x, 1080 - v.position.y},
                                {static_cast<Uint8>(v.color.r * 255), static_cast<Uint8>(v.color.g * 255),
                                 static_cast<Uint8>(v.color.b * 255), static_cast<Uint8>(v.color.a * 255)},
                                {v.uv.x, v.uv.y}});
        for (int i : c.indices)
            indices.push_back(base + i);
    }
    // One texture replaces those of all the commands, which is what allows a single call. Taking
    // the first needs a list that is not empty.
    const Texture& tex = list.commands().front().texture;
    SDL_Texture* t = SDL_CreateTexture(f.frame.renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       tex->width(), tex->height());
    SDL_UpdateTexture(t, nullptr, tex->data(), tex->pitch());
    // SDL_RenderGeometry takes its blend mode from the texture, so this makes overlapping
    // triangles pay for alpha blending.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    bench::AllThreadsCpu cpu;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(f.frame.renderer(), 150, 200, 230, 255);
        SDL_RenderClear(f.frame.renderer());
        SDL_RenderGeometry(f.frame.renderer(), t, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        SDL_RenderPresent(f.frame.renderer());
    }
    cpu.report(state, 1e3);
    // The renderer belongs to the shared level and lives on, so the texture has to be released
    // here or it would stay for the rest of the run.
    SDL_DestroyTexture(t);
    state.counters["triangles"] = static_cast<double>(indices.size() / 3);
}
BENCHMARK(BM_RawGeometryOneCall)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace woolly
