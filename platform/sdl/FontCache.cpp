/*
 * Turns UTF-8 text into straight-alpha pixel buffers through SDL_ttf, with an optional outline,
 * and tells which characters the loaded faces cannot show. Rendering and the query for lacking
 * characters both go through init() first, which looks up the font files once and remembers the
 * outcome. One face is then chosen for the whole text, opened at the wanted size through a cache,
 * and drawn. A face is known throughout by its index in kFaces, which is also its index in paths_.
 */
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
    // Clamping comes before the cast, so a value outside 0..1 saturates instead of wrapping: 1.2
    // gives 255, and 0.5 gives 128.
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
    // In RGBA32 the bytes lie in memory as R, G, B, A on either byte order, which the indexing
    // below relies on. If the conversion fails, dst stays as it was.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const int dy = y + oy;
        if (dy < 0 || dy >= dst.height()) continue;
        // Rows are stepped by pitch, not by width times 4, because a surface may pad its rows.
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const int dx = x + ox;
            if (dx < 0 || dx >= dst.width()) continue;
            const std::uint8_t* s = row + x * 4;
            std::uint8_t* d = dst.pixel(dx, dy);
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            // Where both pixels are fully clear there is nothing to divide by, and dst keeps the
            // colour it was filled with.
            if (oa <= 0) continue;
            // Each colour is weighted by its share of the resulting alpha. For example, 200 at
            // alpha 128 over an opaque 100 gives 200 * 0.502 + 100 * 0.498, about 150; over a
            // clear pixel the source colour comes through unchanged.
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
    // The cache owns the fonts and must close them before TTF_Quit. Entries are null for faces
    // that could not be opened.
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ok_) TTF_Quit();
}

namespace {

// The faces, the game's own first: its file names, regular and bold, and the folder Debian keeps it in.
struct FaceFiles {
    // `system` is one more folder to search, or null when the face has none.
    const char *regular, *bold, *system;
};
constexpr FaceFiles kFaces[] = {
    {"Comfortaa-Regular.ttf", "Comfortaa-Bold.ttf", "/usr/share/fonts/truetype/comfortaa"},
    {"NotoSansCJKJP-Regular.otf", "NotoSansCJKJP-Bold.otf", nullptr},
    {"NotoSansCJKKR-Regular.otf", "NotoSansCJKKR-Bold.otf", nullptr},
    {"NotoSansCJKSC-Regular.otf", "NotoSansCJKSC-Bold.otf", nullptr},
};
// Positions in kFaces; reordering that table means changing these too.
constexpr int kJP = 1, kKR = 2, kSC = 3;

// The lead byte gives the length and the following bytes add six bits each: C3 A9 has n = 2,
// starts as 3 and becomes (3 << 6) | 0x29 = 0xE9. A byte that is no valid lead is taken as a
// character by itself, and a sequence cut off by the end of the string yields the bits read so
// far.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out += cp;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

} // namespace

// Han characters share code points between these languages but differ in shape, so the face of the
// text's language is tried before the other CJK ones. Any language other than "ja" or "ko" gets
// the SC face first.
std::vector<int> FontCache::facesFor(const std::string& language) {
    if (language == "ja") return {0, kJP, kSC, kKR};
    if (language == "ko") return {0, kKR, kJP, kSC};
    return {0, kSC, kJP, kKR};
}

bool FontCache::init() {
    if (tried_) return ok_;
    // Set before the search, so a failure is also final: later calls neither search again nor
    // repeat the message.
    tried_ = true;
    std::vector<std::filesystem::path> folders;
    if (const char* env = std::getenv("WOOLLY_FONT_DIR"); env && *env) folders.emplace_back(env);
    // Where the running binary is: the faces a build cuts lie in its build folder beside it, a
    // package installs them with the game's assets (the game in /usr/games).
    std::error_code noExe;
    if (const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", noExe); !noExe) {
        const std::filesystem::path dir = exe.parent_path();
        folders.push_back(dir / "fonts");
        folders.push_back((dir / ".." / "share" / "games" / "woolly-road" / "fonts").lexically_normal());
    }
    // Folders are tried in order, so WOOLLY_FONT_DIR wins over those beside the binary, and the
    // system folder comes last. A folder that cannot be examined counts as not having the file.
    auto find = [&](const char* file, const char* system) {
        std::vector<std::filesystem::path> where = folders;
        if (system) where.emplace_back(system);
        for (const auto& folder : where)
            if (std::error_code ec; std::filesystem::exists(folder / file, ec))
                return (folder / file).string();
        return std::string();
    };
    for (const FaceFiles& f : kFaces) {
        std::string regular = find(f.regular, f.system), bold = find(f.bold, f.system);
        if (bold.empty()) bold = regular;
        // Added even when nothing was found, to keep the indices in step with kFaces. An empty
        // path later makes font() return null, and faceFor() passes over that face.
        paths_.emplace_back(regular, bold);
    }
    if (paths_[0].first.empty()) {
        std::fprintf(stderr, "woolly: %s: font not found; text is not drawn\n", kFaces[0].regular);
        return false;
    }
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

// Needs a successful init(), since it indexes paths_. The outline width is part of the key because
// it is a setting of the font itself: fill and outline need separate fonts.
TTF_Font* FontCache::font(int face, int pixelSize, bool bold, int outline) {
    const auto key = std::make_tuple(face, pixelSize, bold, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string& path =
        bold ? paths_[static_cast<std::size_t>(face)].second : paths_[static_cast<std::size_t>(face)].first;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    // A null is stored as well, so a file that fails to open is not tried again for the same key.
    fonts_[key] = f;
    return f;
}

int FontCache::faceFor(const std::u32string& text, bool bold, const std::string& language,
                       std::u32string* missing) {
    // The letters no face tried so far has; failing a face that has them all, those decide.
    std::u32string noneHas;
    bool first = true;
    for (int face : facesFor(language)) {
        // The probe size is arbitrary, as the glyphs a face has do not depend on it; a fixed one
        // keeps a single cached probe per face and weight.
        TTF_Font* probe = font(face, 16, bold, 0);
        if (!probe) continue;
        std::u32string lacks;
        // Control characters such as line breaks need no glyph and are not counted; a repeated
        // letter is noted once.
        for (char32_t c : text)
            if (c >= 0x20 && !TTF_GlyphIsProvided32(probe, static_cast<Uint32>(c)) &&
                lacks.find(c) == std::u32string::npos)
                lacks += c;
        if (lacks.empty()) {
            if (missing) missing->clear();
            return face;
        }
        if (first) {
            noneHas = lacks;
            first = false;
        } else {
            // Keeps what every face so far lacks: if the first lacks A and B and the next lacks B
            // and C, only B remains.
            std::u32string both;
            for (char32_t c : noneHas)
                if (lacks.find(c) != std::u32string::npos) both += c;
            noneHas = both;
        }
    }
    // No face has them all: the game's own draws what it has. When each letter is in some face
    // but no face has all, the text still cannot be drawn whole: its first letter the game's face lacks.
    if (missing) {
        *missing = noneHas;
        if (missing->empty())
            for (char32_t c : text)
                if (TTF_Font* own = font(0, 16, bold, 0);
                    own && !TTF_GlyphIsProvided32(own, static_cast<Uint32>(c))) {
                    *missing = std::u32string(1, c);
                    break;
                }
    }
    return 0;
}

std::u32string FontCache::lacking(const std::string& text, bool bold, const std::string& language) {
    // Without fonts every character counts as lacking, repeats included.
    if (!init()) return decode(text);
    std::u32string missing;
    faceFor(decode(text), bold, language, &missing);
    return missing;
}

std::shared_ptr<PixelBuffer> FontCache::render(const Request& r) {
    if (r.text.empty() || !init()) return nullptr;
    const int size = std::clamp(r.pixelSize, 4, 400);
    const int face = faceFor(decode(r.text), r.bold, r.language, nullptr);
    TTF_Font* fill = font(face, size, r.bold, 0);
    if (!fill) return nullptr;
    // Alignment is a setting of the cached font, which requests share, so it is set again before
    // each drawing.
    TTF_SetFontWrappedAlign(fill, wrapAlign(r.align));
    const Uint32 wrap = static_cast<Uint32>(std::max(0, r.wrapPixels));
    SDL_Surface* body = TTF_RenderUTF8_Blended_Wrapped(fill, r.text.c_str(), sdlColour(r.color), wrap);
    if (!body) return nullptr;
    const int o = std::max(0, r.outlinePixels);
    SDL_Surface* ring = nullptr;
    if (o > 0) {
        if (TTF_Font* outer = font(face, size, r.bold, o)) {
            TTF_SetFontWrappedAlign(outer, wrapAlign(r.align));
            // The outline widens a line by o on each side, so its wrap width grows by 2 * o to
            // break lines where the fill does: 200 with an outline of 3 becomes 206. Zero must
            // stay zero, as it means breaking only at line breaks in the text.
            ring = TTF_RenderUTF8_Blended_Wrapped(outer, r.text.c_str(), sdlColour(r.outlineColor),
                                                  wrap > 0 ? wrap + static_cast<Uint32>(2 * o) : 0);
        }
    }
    // Leaves room for the fill shifted by o with a margin of o on the far side, even if the
    // outline surface came out smaller.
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
    // The fill goes on after the outline, which would otherwise cover it, and is moved by o to sit
    // in its middle.
    blendOver(*out, body, ring ? o : 0, ring ? o : 0);
    if (ring) SDL_FreeSurface(ring);
    SDL_FreeSurface(body);
    return out;
}

} // namespace woolly
