/*
 * Paints one frame from a draw list: draw() clears the output, then walks the commands in order
 * and offers the next one to drawRectangle(). What that turns down is gathered with the commands
 * after it that share its texture and clip, and drawn as triangles. Both routes map canvas units,
 * y up, to pixels, y down, and take textures from textureFor(), which uploads on first use.
 * sweep() lets go of textures whose pixel buffers have died. The renderer is borrowed and has to
 * outlive the drawer, which destroys its textures through it.
 */
#include "platform/sdl/SdlDrawer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace woolly {

namespace {
std::uint8_t byte(float v) {
    // Clamped, then rounded to the nearest step: 0.5 gives 127.5, so 128, and 1.7 gives 255.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A tint on a premultiplied texture multiplies its colour by the tint's alpha too.
Color tintFor(const Texture& texture, Color c) {
    if (!texture || !texture->premultiplied()) return c;
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return {c.r * a, c.g * a, c.b * a, c.a};
}

// Premultiplied texels laid over the picture: its colour already carries its alpha.
SDL_BlendMode premultipliedBlend() {
    // The result is source + destination x (1 - source alpha): a texel of colour 0.5 and alpha 0.5
    // over 0.4 gives 0.5 + 0.4 x 0.5 = 0.7. Plain blending would multiply the colour by its alpha
    // a second time.
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
} // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlDrawer::~SdlDrawer() {
    for (auto& [id, c] : textures_)
        if (c.texture) SDL_DestroyTexture(c.texture);
}

SDL_Texture* SdlDrawer::textureFor(const Texture& texture) {
    if (!texture || texture->width() == 0 || texture->height() == 0) return nullptr;
    auto it = textures_.find(texture->id());
    if (it != textures_.end()) return it->second.texture;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture->width(), texture->height());
    if (t) {
        SDL_UpdateTexture(t, nullptr, texture->data(), texture->pitch());
        SDL_SetTextureBlendMode(t, texture->premultiplied() ? premultipliedBlend() : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    // A failed creation is stored as null too, so it is not tried again each frame. The entry
    // holds the buffer weakly, which lets sweep() notice its end.
    textures_[texture->id()] = {texture, t};
    return t;
}

void SdlDrawer::sweep() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.buffer.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// A whole texture on an upright rectangle (mirrored or not) in one colour goes to the renderer
// as a copy: the software renderer blits those far faster than it fills triangles.
bool SdlDrawer::drawRectangle(const DrawCommand& c, float sx, float sy) {
    // True means the command is dealt with, even when nothing was drawn; false leaves it to the
    // triangles.
    if (!c.texture || c.vertices.size() != 4 || c.indices.size() != 6) return false;
    const auto& v = c.vertices;
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    if (!std::equal(c.indices.begin(), c.indices.end(), quad)) return false;
    for (const auto& q : v)
        if (!(q.color == v[0].color)) return false;
    const Color col = tintFor(c.texture, v[0].color);
    const bool wholeTexture =
        v[0].uv == Vec2{0, 1} && v[1].uv == Vec2{1, 1} && v[2].uv == Vec2{1, 0} && v[3].uv == Vec2{0, 0};
    if (!wholeTexture) return false;
    // In screen pixels, y down.
    Vec2 p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = {v[static_cast<std::size_t>(k)].position.x * sx,
                (1080.0f - v[static_cast<std::size_t>(k)].position.y) * sy};
    const Vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    const float w = std::sqrt(e1.sqrMagnitude()), h = std::sqrt(e2.sqrMagnitude());
    if (w < 0.5f || h < 0.5f) return true;                                  // too small to see
    // Divided by both lengths, the dot product is the cosine of the corner, so the limit of 0.001
    // means the same at every size.
    if (std::fabs(e1.x * e2.x + e1.y * e2.y) > 1e-3f * w * h) return false; // sheared
    const Vec2 far = p[2] - (p[1] + e2);
    if (far.sqrMagnitude() > 0.01f) return false; // not a parallelogram
    SDL_Texture* tex = textureFor(c.texture);
    if (!tex) return true;
    const Vec2 centre = (p[0] + p[2]) * 0.5f;
    // The direction of the p0..p1 edge, 0 when upright. A sprite mirrored left to right gives 180
    // degrees and so goes to the triangles; one mirrored top to bottom keeps 0 and is flipped by
    // the copy.
    double angle = std::atan2(e1.y, e1.x) * 180.0 / 3.14159265358979;
    // The texture's top row lies along p3..p2; unmirrored, e2 points up the screen (y < 0).
    const bool mirrored = (e1.x * e2.y - e1.y * e2.x) > 0;
    // Turned copies are slower than the triangles in the software renderer: leave them to those.
    if (std::fabs(angle) >= 1e-3) return false;
    angle = 0;
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    if (angle == 0) {
        // Upright: whole pixels, so that a sprite drawn at its raster size is a plain blit.
        dst.x = std::round(dst.x), dst.y = std::round(dst.y);
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // A sprite of 63.6 x 64.3 pixels with a 64 x 64 texture becomes exactly 64 x 64, so
        // nothing is scaled.
        if (std::fabs(dst.w - static_cast<float>(tw)) < 1.0f &&
            std::fabs(dst.h - static_cast<float>(th)) < 1.0f)
            dst.w = static_cast<float>(tw), dst.h = static_cast<float>(th);
    }
    if (c.clipped) {
        SDL_Rect r;
        // Rounded outwards, so that partly covered pixels stay in. At half scale, a clip from y
        // 100 to 301 has its top at floor(779 x 0.5) = 389 and its bottom at ceil(980 x 0.5) =
        // 490, which makes it 101 high.
        r.x = static_cast<int>(std::floor(c.clip.x0 * sx));
        r.y = static_cast<int>(std::floor((1080.0f - c.clip.y1) * sy));
        r.w = std::max(0, static_cast<int>(std::ceil(c.clip.x1 * sx)) - r.x);
        r.h = std::max(0, static_cast<int>(std::ceil((1080.0f - c.clip.y0) * sy)) - r.y);
        SDL_RenderSetClipRect(renderer_, &r);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    SDL_SetTextureColorMod(tex, byte(col.r), byte(col.g), byte(col.b));
    SDL_SetTextureAlphaMod(tex, byte(col.a));
    // A 64 x 32 sprite standing upright has e1 = (64, 0) and e2 = (0, -32), a cross product of
    // -2048; upside down it is +2048 and gets the flip.
    SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, angle, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    // The tint is state of the cached texture, so it is put back to neutral after the copy.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    ++batches_;
    return true;
}

void SdlDrawer::draw(const DrawList& list, Color clear, int pixelWidth, int pixelHeight) {
    // The cache is walked on every 120th frame, so a dead buffer's texture may linger until then.
    if (++framesSinceSweep_ >= 120) {
        framesSinceSweep_ = 0;
        sweep();
    }
    SDL_SetRenderDrawColor(renderer_, byte(clear.r), byte(clear.g), byte(clear.b), 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const SDL_Rect all{0, 0, pixelWidth, pixelHeight};
    SDL_RenderFillRect(renderer_, &all);
    const float sx = static_cast<float>(pixelWidth) / 1920.0f;
    const float sy = static_cast<float>(pixelHeight) / 1080.0f;
    batches_ = 0;
    const auto& cmds = list.commands();
    std::size_t i = 0;
    while (i < cmds.size()) {
        const DrawCommand& first = cmds[i];
        if (drawRectangle(first, sx, sy)) {
            ++i;
            continue;
        }
        const std::uint64_t texId = first.texture ? first.texture->id() : 0;
        std::size_t j = i;
        xy_.clear();
        uv_.clear();
        rgba_.clear();
        indices_.clear();
        for (; j < cmds.size(); ++j) {
            const DrawCommand& c = cmds[j];
            const std::uint64_t id = c.texture ? c.texture->id() : 0;
            // Stopping at the first difference, rather than looking further for matches, keeps the
            // painting order of the list.
            if (id != texId || c.clipped != first.clipped) break;
            if (c.clipped && (c.clip.x0 != first.clip.x0 || c.clip.y0 != first.clip.y0 ||
                              c.clip.x1 != first.clip.x1 || c.clip.y1 != first.clip.y1))
                break;
            // Indices count from the command's own first vertex, so they are moved past those
            // already gathered: after one quad, index 2 of the next becomes 6.
            const int base = static_cast<int>(xy_.size() / 2);
            for (const auto& v : c.vertices) {
                xy_.push_back(v.position.x * sx);
                xy_.push_back((1080.0f - v.position.y) * sy);
                uv_.push_back(v.uv.x);
                uv_.push_back(v.uv.y);
                const Color tint = tintFor(c.texture, v.color);
                rgba_.push_back(byte(tint.r));
                rgba_.push_back(byte(tint.g));
                rgba_.push_back(byte(tint.b));
                rgba_.push_back(byte(tint.a));
            }
            for (int idx : c.indices)
                indices_.push_back(base + idx);
        }
        if (first.clipped) {
            SDL_Rect r;
            r.x = static_cast<int>(std::floor(first.clip.x0 * sx));
            r.y = static_cast<int>(std::floor((1080.0f - first.clip.y1) * sy));
            r.w = std::max(0, static_cast<int>(std::ceil(first.clip.x1 * sx)) - r.x);
            r.h = std::max(0, static_cast<int>(std::ceil((1080.0f - first.clip.y0) * sy)) - r.y);
            SDL_RenderSetClipRect(renderer_, &r);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        SDL_Texture* tex = textureFor(first.texture);
        if (!indices_.empty()) {
            // Counts for batches without a texture, which blend by the renderer's mode, still off
            // after the clear; textured ones use the mode set in textureFor().
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometryRaw(renderer_, tex, xy_.data(), 2 * sizeof(float),
                                  reinterpret_cast<const SDL_Color*>(rgba_.data()), 4, uv_.data(),
                                  2 * sizeof(float), static_cast<int>(xy_.size() / 2), indices_.data(),
                                  static_cast<int>(indices_.size()), sizeof(int));
            ++batches_;
        }
        i = j;
    }
    // Leaves no clip behind for whatever is drawn next on this renderer.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

} // namespace woolly
