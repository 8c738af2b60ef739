/*
 * Turns an image component into textured triangles for the draw list. build() picks a texture for
 * the shown size, then makes either a nine-part grid for an unfilled sliced sprite or a fan over
 * the polygon from fillOutline(). Both work in points measured from the rectangle's lower-left
 * corner, which are moved by rectMin() and mapped to draw space as the vertices are added.
 */
#include "platform/ui/Image.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/UIRect.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {
constexpr float kPi = 3.14159265358979f;

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Where a ray from the centre at `degrees` leaves a rectangle of half sizes hw, hh.
Vec2 edgePoint(float degrees, float hw, float hh) {
    const float rad = degrees * kPi / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    // A ray nearly parallel to a pair of sides never reaches them, so its distance is made huge
    // instead of dividing by about zero. At 90 degrees kx is 1e30 and ky decides.
    const float kx = std::fabs(c) > 1e-6f ? hw / std::fabs(c) : 1e30f;
    const float ky = std::fabs(s) > 1e-6f ? hh / std::fabs(s) : 1e30f;
    // The nearer side is the one the ray leaves through.
    const float k = std::min(kx, ky);
    return {hw + c * k, hh + s * k};
}
} // namespace

void Image::bind(ComponentRegistry& registry) {
    registry.add<Image>("Image")
        .field("sprite", &Image::sprite_)
        .field("color", &Image::color_)
        .field("raycastTarget", &Image::raycastTarget_)
        .field("fillMethod", &Image::fillMethod_)
        .field("fillAmount", &Image::fillAmount_)
        .field("fillClockwise", &Image::fillClockwise_);
}

// The method is stored as the text bound to scene data; an unknown word counts as no fill.
Image::Fill Image::fill() const {
    if (fillMethod_ == "horizontal") return Fill::Horizontal;
    if (fillMethod_ == "vertical") return Fill::Vertical;
    if (fillMethod_ == "radial") return Fill::Radial;
    return Fill::None;
}

void Image::setFill(Fill fill) {
    switch (fill) {
    case Fill::None:
        fillMethod_ = "none";
        break;
    case Fill::Horizontal:
        fillMethod_ = "horizontal";
        break;
    case Fill::Vertical:
        fillMethod_ = "vertical";
        break;
    case Fill::Radial:
        fillMethod_ = "radial";
        break;
    }
}

// Returns a polygon that can be drawn as a fan from its first point, or nothing when a fill amount
// is zero or less. Fill::None ignores the amount.
std::vector<Vec2> Image::fillOutline(Fill fill, float amount, bool clockwise, Vec2 size) {
    const float a = clamp01(amount);
    const float w = size.x, h = size.y;
    switch (fill) {
    case Fill::None:
        return {{0, 0}, {w, 0}, {w, h}, {0, h}};
    case Fill::Horizontal:
        if (a <= 0) return {};
        return {{0, 0}, {a * w, 0}, {a * w, h}, {0, h}};
    case Fill::Vertical:
        if (a <= 0) return {};
        return {{0, 0}, {w, 0}, {w, a * h}, {0, a * h}};
    case Fill::Radial:
        break;
    }
    if (a <= 0) return {};
    const float hw = w / 2, hh = h / 2;
    const float sweep = a * 360.0f;
    // The radial sweep starts at the top, with angles growing counterclockwise.
    const float start = 90.0f;
    const float dir = clockwise ? -1.0f : 1.0f;
    std::vector<float> steps = {0.0f};
    // The corners' own angles depend on the rectangle's proportions; they are 45, 135, 225 and 315
    // only for a square.
    const float cornerAngles[4] = {std::atan2(hh, hw) * 180 / kPi, 180 - std::atan2(hh, hw) * 180 / kPi,
                                   180 + std::atan2(hh, hw) * 180 / kPi,
                                   360 - std::atan2(hh, hw) * 180 / kPi};
    for (float corner : cornerAngles) {
        // How far the sweep travels before it meets this corner; adding 720 keeps fmod's input
        // positive. For a corner at 45 degrees, clockwise gives 765, so 45, and counterclockwise
        // gives 675, so 315.
        float progress = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        // Passed corners become points, or the outline would cut straight across them. A clockwise
        // quarter of a square keeps only the 45 step, giving centre, top middle, top right corner,
        // right middle.
        if (progress > 0 && progress < sweep) steps.push_back(progress);
    }
    std::sort(steps.begin(), steps.end());
    steps.push_back(sweep);
    std::vector<Vec2> out = {{hw, hh}};
    for (float p : steps)
        out.push_back(edgePoint(start + dir * p, hw, hh));
    return out;
}

void Image::setNativeSize() {
    const SpriteLibrary* lib = Renderer::of(engine()).sprites();
    const Sprite* sprite = lib && !sprite_.empty() ? lib->find(sprite_.name) : nullptr;
    UIRect* rect = UIRect::of(object());
    if (!sprite || !rect) return;
    // The part of the size that comes from the anchors. With size 300 and delta 100 it is 200, so
    // a native width of 250 needs a delta of 50.
    const Vec2 anchorSpan = rect->size() - rect->sizeDelta();
    rect->setSizeDelta(sprite->nativeSize() - anchorSpan);
}

void Image::build(const UIDrawContext& ctx) {
    const Vec2 lo = rectMin(), size = rectSize();
    // Also keeps the texture coordinates below from dividing by zero.
    if (size.x <= 0 || size.y <= 0) return;
    const Color c = times(color_, ctx.tint);
    const Sprite* sprite = (ctx.sprites && !sprite_.empty()) ? ctx.sprites->find(sprite_.name) : nullptr;
    const Fill f = fill();
    Texture tex;
    if (sprite) {
        // Sliced images keep their borders at the native size; others draw at their shown size.
        const float stretch = std::max(size.x / sprite->size.x, size.y / sprite->size.y);
        // The larger of the two stretches sets the texture scale, so the more enlarged axis
        // decides.
        tex = (f == Fill::None && sprite->sliced()) ? sprite->texture()
                                                    : sprite->textureFor(stretch * ctx.pixelScale);
    }
    std::vector<DrawVertex> verts;
    std::vector<int> idx;
    auto vertex = [&](Vec2 p, Vec2 uv) {
        verts.push_back({ctx.toSpace.apply({lo.x + p.x, lo.y + p.y}), uv, c});
    };
    if (f == Fill::None && sprite && sprite->sliced()) {
        float bl = sprite->border[0] * sprite->pixelsPerUnit, bb = sprite->border[1] * sprite->pixelsPerUnit;
        float br = sprite->border[2] * sprite->pixelsPerUnit, bt = sprite->border[3] * sprite->pixelsPerUnit;
        // Borders too wide for the rectangle shrink in proportion until they meet: 30 and 50 in a
        // width of 40 become 15 and 25.
        if (bl + br > size.x) {
            const float k = size.x / (bl + br);
            bl *= k, br *= k;
        }
        if (bb + bt > size.y) {
            const float k = size.y / (bb + bt);
            bb *= k, bt *= k;
        }
        const float xs[4] = {0, bl, size.x - br, size.x};
        const float ys[4] = {0, bb, size.y - bt, size.y};
        const float us[4] = {0, sprite->border[0] / sprite->size.x, 1 - sprite->border[2] / sprite->size.x,
                             1};
        // The v coordinate runs from 1 at the bottom to 0 at the top, opposite to y.
        const float vs[4] = {1, 1 - sprite->border[1] / sprite->size.y, sprite->border[3] / sprite->size.y,
                             0};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                vertex({xs[i], ys[j]}, {us[i], vs[j]});
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Vertices lie in rows of four from the bottom up, so a + 1 is to the right of a,
                // and a + 4 is above it.
                const int a = j * 4 + i;
                idx.insert(idx.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
            }
    } else {
        const auto outline = fillOutline(f, fillAmount_, fillClockwise_, size);
        if (outline.size() < 3) return;
        // Coordinates follow the position in the full rectangle, so a partial fill reveals part of
        // the picture without squeezing it.
        for (Vec2 p : outline)
            vertex(p, {p.x / size.x, 1 - p.y / size.y});
        for (int i = 1; i + 1 < static_cast<int>(outline.size()); ++i)
            idx.insert(idx.end(), {0, i, i + 1});
    }
    ctx.list->addTriangles(ctx.space, ctx.order, ctx.depth, tex, verts, idx, ctx.clip);
}

} // namespace woolly
