#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRasters.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace woolly {

Renderer& Renderer::of(Engine& engine) {
    if (auto* r = engine.system<Renderer>()) return *r;
    Renderer& r = *engine.addSystem(std::make_unique<Renderer>());
    // What went live before the renderer existed joins now; later ones join themselves.
    for (SpriteRenderer* s : engine.findAllByType<SpriteRenderer>())
        r.spriteRenderers_.add(*s);
    for (Camera* c : engine.findAllByType<Camera>())
        r.cameras_.add(*c);
    return r;
}

// A source added twice would draw twice, so repeats are ignored. The pointer is not owned: remove
// the source before it is destroyed.
void Renderer::addSource(DrawSource* source) {
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void Renderer::removeSource(DrawSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

float Renderer::outputScale() const {
    const float s = output_ ? output_->pixelsPerCanvasPixel() : 1.0f;
    return s > 0 && s < 16 ? s : 1.0f;
}

Color Renderer::buildFrame(Engine& engine, DrawList& out) {
    out.clear();
    const float pixels = outputScale();
    if (pixels != sizedFor_) {
        // A larger screen: rasters as much larger as it is wider, their cache as much as it has
        // more pixels (never below what 1920 x 1080 has).
        const float grow = std::max(1.0f, pixels);
        SpriteRasters::instance().setBudget(
            static_cast<std::size_t>(static_cast<double>(kRasterBudget) * static_cast<double>(grow * grow)));
        Sprite::setLongestRaster(2048.0f * grow);
        sizedFor_ = pixels;
    }
    SpriteRasters::instance().nextFrame();
    Camera* camera = Camera::main(engine);
    const float k = Renderer::kCanvasHeight / 10.0f;
    const float perUnit = (camera ? camera->canvasPerUnit() : k) * pixels;
    if (sprites_) {
        spriteRenderers_.forEach([&](SpriteRenderer& r) {
            if (r.sprite().empty()) return;
            const Sprite* sprite = sprites_->find(r.sprite().name);
            if (!sprite) return;
            GameObject& obj = r.object();
            Affine2 m = obj.worldMatrix();
            if (r.flipX() || r.flipY())
                m = m * Affine2{r.flipX() ? -1.0f : 1.0f, 0, 0, r.flipY() ? -1.0f : 1.0f, 0, 0};
            const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
            out.addSprite(DrawSpace::World, r.sortingOrder(), obj.position().z, *sprite, m, r.color(),
                          nullptr, scale * perUnit);
        });
    }
    for (DrawSource* s : sources_)
        s->collect(engine, out);
    out.sort();
    const Affine2 view = camera
                             ? camera->viewMatrix()
                             : Affine2{k, 0, 0, k, Renderer::kCanvasWidth / 2, Renderer::kCanvasHeight / 2};
    for (auto& c : out.commands()) {
        if (c.space != DrawSpace::World) continue;
        for (auto& v : c.vertices)
            v.position = view.apply(v.position);
        if (c.clipped) {
            const Vec2 a = view.apply({c.clip.x0, c.clip.y0}), b = view.apply({c.clip.x1, c.clip.y1});
            c.clip = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        }
    }
    return camera ? camera->background() : Color{0.62f, 0.85f, 0.97f, 1};
}

void Renderer::sceneChanged(Engine& engine) {
    sceneShown_ = false;
    if (!output_ || !sprites_) return;
    const bool ahead = SpriteRasters::instance().madeAhead();
    {
        // The sprite files the scene shows as it starts, read together (the rasters of those
        // read before asked for as below, not made here and now).
        std::optional<SpriteRasters::Gathering> rasters;
        if (ahead) rasters.emplace();
        SpriteLibrary::Gathering reading(*sprites_);
        DrawList scratch;
        buildFrame(engine, scratch);
    }
    if (!ahead) return;
    // What the scene shows as it starts: asked for now, made on the workers.
    SpriteRasters::Gathering rasters;
    DrawList scratch;
    buildFrame(engine, scratch);
}

void Renderer::draw(Engine& engine) {
    if (!output_) return;
    SpriteRasters& rasters = SpriteRasters::instance();
    const double now = engine.clock().unscaledTime();
    // Only as a scene starts: later, a raster it needs anew (a sprite grown past its rung) is
    // waited for, its bands shared out, rather than the picture standing still.
    if (!sceneShown_ && rasters.busy() && framesDrawn_ > 0 &&
        (heldFrom_ < 0 || now - heldFrom_ < kMostHeldSeconds)) {
        SpriteRasters::Gathering ahead;
        buildFrame(engine, frame_);
        if (ahead.missing() > 0) {
            // The hold is timed from its first frame: begun at 12.0 seconds it ends at 12.5, even
            // if another scene change comes in between.
            if (heldFrom_ < 0) heldFrom_ = now;
            ++framesHeld_;
            return;
        }
    }
    heldFrom_ = -1;
    sceneShown_ = true;
    const Color clear = buildFrame(engine, frame_);
    output_->present(frame_, clear);
    ++framesDrawn_;
}

} // namespace woolly
