#include "platform/sdl/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace woolly {

namespace {
SDL_Color sdlColour(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

int wrapAlign(FontCache::Align a) {
    return a == FontCache::Align::Left
               ? TTF_WRAPPED_ALIGN_LEFT
               : (a == FontCache::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER);
}

// Lays `src` (any format) over `dst` at (x, y), straight alpha.
void blendOver(PixelBuffer& dst, SDL_Surface* src, int ox, int oy) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const int dy = y + oy;
        if (dy < 0 || dy >= dst.height()) continue;
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const int dx = x + ox;
            if (dx < 0 || dx >= dst.width()) continue;
            const std::uint8_t* s = row + x * 4;
            std::uint8_t* d = dst.pixel(dx, dy);
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            if (oa <= 0) continue;
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<std::uint8_t>(std::lround((s[k] * sa + d[k] * da * (1 - sa)) / oa));
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}
} // namespace

FontCache& FontCache::shared() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ok_) TTF_Quit();
}

bool FontCache::init() {
    if (tried_) return ok_;
    tried_ = true;
    std::filesystem::path dir = "/usr/share/fonts/truetype/comfortaa";
    if (const char* env = std::getenv("WOOLLY_FONT_DIR"); env && *env) dir = env;
    regularPath_ = (dir / "Comfortaa-Regular.ttf").string();
    boldPath_ = (dir / "Comfortaa-Bold.ttf").string();
    if (!std::filesystem::exists(regularPath_)) {
        std::fprintf(stderr, "woolly: %s: font not found; text is not drawn\n", regularPath_.c_str());
        return false;
    }
    if (!std::filesystem::exists(boldPath_)) boldPath_ = regularPath_;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        std::fprintf(stderr, "woolly: cannot start the font renderer: %s\n", TTF_GetError());
        return false;
    }
    ok_ = true;
    return true;
}

bool FontCache::available() {
    return init();
}

TTF_Font* FontCache::font(int pixelSize, bool bold, int outline) {
    const auto key = std::make_tuple(pixelSize, bold, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    fonts_[key] = f;
    return f;
}

std::shared_ptr<PixelBuffer> FontCache::render(const Request& r) {
    if (r.text.empty() || !init()) return nullptr;
    const int size = std::clamp(r.pixelSize, 4, 400);
    TTF_Font* fill = font(size, r.bold, 0);
    if (!fill) return nullptr;
    TTF_SetFontWrappedAlign(fill, wrapAlign(r.align));
    const Uint32 wrap = static_cast<Uint32>(std::max(0, r.wrapPixels));
    SDL_Surface* body = TTF_RenderUTF8_Blended_Wrapped(fill, r.text.c_str(), sdlColour(r.color), wrap);
    if (!body) return nullptr;
    const int o = std::max(0, r.outlinePixels);
    SDL_Surface* ring = nullptr;
    if (o > 0) {
        if (TTF_Font* outer = font(size, r.bold, o)) {
            TTF_SetFontWrappedAlign(outer, wrapAlign(r.align));
            ring = TTF_RenderUTF8_Blended_Wrapped(outer, r.text.c_str(), sdlColour(r.outlineColor),
                                                  wrap > 0 ? wrap + static_cast<Uint32>(2 * o) : 0);
        }
    }
    const int w = ring ? std::max(ring->w, body->w + 2 * o) : body->w;
    const int h = ring ? std::max(ring->h, body->h + 2 * o) : body->h;
    auto out = PixelBuffer::make(w, h);
    // Clear pixels carry the text's colour so that filtering keeps the edges clean.
    const SDL_Color base = sdlColour(ring ? r.outlineColor : r.color);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* d = out->pixel(x, y);
            d[0] = base.r, d[1] = base.g, d[2] = base.b, d[3] = 0;
        }
    if (ring) blendOver(*out, ring, 0, 0);
    blendOver(*out, body, ring ? o : 0, ring ? o : 0);
    if (ring) SDL_FreeSurface(ring);
    SDL_FreeSurface(body);
    return out;
}

} // namespace woolly
