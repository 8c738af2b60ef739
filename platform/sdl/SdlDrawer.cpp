#include "platform/sdl/SdlDrawer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace woolly {

namespace {
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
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
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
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

void SdlDrawer::draw(const DrawList& list, Color clear, int pixelWidth, int pixelHeight) {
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
        const std::uint64_t texId = first.texture ? first.texture->id() : 0;
        std::size_t j = i;
        xy_.clear();
        uv_.clear();
        rgba_.clear();
        indices_.clear();
        for (; j < cmds.size(); ++j) {
            const DrawCommand& c = cmds[j];
            const std::uint64_t id = c.texture ? c.texture->id() : 0;
            if (id != texId || c.clipped != first.clipped) break;
            if (c.clipped && (c.clip.x0 != first.clip.x0 || c.clip.y0 != first.clip.y0 ||
                              c.clip.x1 != first.clip.x1 || c.clip.y1 != first.clip.y1))
                break;
            const int base = static_cast<int>(xy_.size() / 2);
            for (const auto& v : c.vertices) {
                xy_.push_back(v.position.x * sx);
                xy_.push_back((1080.0f - v.position.y) * sy);
                uv_.push_back(v.uv.x);
                uv_.push_back(v.uv.y);
                rgba_.push_back(byte(v.color.r));
                rgba_.push_back(byte(v.color.g));
                rgba_.push_back(byte(v.color.b));
                rgba_.push_back(byte(v.color.a));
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
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometryRaw(renderer_, tex, xy_.data(), 2 * sizeof(float),
                                  reinterpret_cast<const SDL_Color*>(rgba_.data()), 4, uv_.data(),
                                  2 * sizeof(float), static_cast<int>(xy_.size() / 2), indices_.data(),
                                  static_cast<int>(indices_.size()), sizeof(int));
            ++batches_;
        }
        i = j;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

} // namespace woolly
