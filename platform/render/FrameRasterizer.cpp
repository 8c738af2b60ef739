/*
 * Draws a sorted DrawList into a 32-bit pixel buffer on the CPU, either whole or only where tiles
 * differ from the last picture in that buffer. finishPrepare() drops old texture copies, then has
 * the commands broken into Pieces: rectangles where possible, triangles otherwise. Copies asked
 * for on the way are filled by the workers before drawing starts, because pieces point into them.
 * drawRects() cuts the area into bands, and drawBand() works out from the top piece down what is
 * hidden, then paints from the bottom up.
 */
#include "platform/render/FrameRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace woolly {

namespace {

// Rows in one worker task. A rectangle 40 rows high becomes bands of 16, 16 and 8.
constexpr int kBandRows = 16;
// At 1920 x 1080 and below; on a larger frame as much more as it has more pixels.
constexpr std::int64_t kMostScaledPixels = 4096 * 2048;       // larger stretches are sampled as drawn
constexpr std::int64_t kTiledFromPixels = 1024 * 1024;        // larger copies are made in tiles,
constexpr int kTile = 256;                                    // this many pixels a side
constexpr std::size_t kMostKeptTexels = std::size_t{4} << 20; // 16 MB of copies
constexpr std::uint64_t kScaledKeptFrames = 60;               // resampled copies unused this long go
constexpr std::int64_t kSolidFrom = 2048;                     // smaller art: its runs are not looked for
constexpr int kInkGap = 16;      // clear texels between two runs of ink that keep them one
constexpr float kSame = 1e-3f;   // pixels: corners this close are one edge
constexpr float kSameUv = 1e-5f; // texture coordinates that match

// Canvas units are 1920 x 1080 with y up; pixels have y down.
constexpr float kCanvasHeight = 1080.0f;

std::uint32_t byteOf(float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
// The scale ends at 256, not 255, so that full strength multiplied in and shifted down by 8 gives
// the value back: (200 * 256 + 128) >> 8 is 200.
std::uint32_t factorOf(float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256));
}

// A colour as a tint on premultiplied texels: 0..256 for each of r g b a, alpha folded in.
struct Tint {
    // The default of 256 in all four leaves a texel as it is, which plain() reports so that the
    // drawing loops can skip the multiplication.
    std::uint32_t r = 256, g = 256, b = 256, a = 256;
    bool plain() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};

// The texels are premultiplied already, so fading one must scale its colour as well as its alpha:
// white at alpha 0.5 gives 128 in all four factors.
Tint tintOf(const Color& c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return {factorOf(c.r * a), factorOf(c.g * a), factorOf(c.b * a), factorOf(a)};
}

// Red sits in the lowest byte and alpha in the highest. Full red at alpha 0.5 becomes 0x80000080,
// as 127.5 rounds to 128 in both.
std::uint32_t premultipliedColour(const Color& c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return byteOf(c.r * a) | byteOf(c.g * a) << 8 | byteOf(c.b * a) << 16 | byteOf(a) << 24;
}

// Scales each channel by its factor out of 256, rounded to nearest by the 128 added: 255 with
// factor 128 gives 32768 >> 8 = 128.
inline std::uint32_t modulate(std::uint32_t p, const Tint& t) {
    const std::uint32_t r = ((p & 255) * t.r + 128) >> 8;
    const std::uint32_t g = (((p >> 8) & 255) * t.g + 128) >> 8;
    const std::uint32_t b = (((p >> 16) & 255) * t.b + 128) >> 8;
    const std::uint32_t a = ((p >> 24) * t.a + 128) >> 8;
    return r | g << 8 | b << 16 | a << 24;
}

// Premultiplied `s` over the opaque pixel `d`.
inline std::uint32_t over(std::uint32_t d, std::uint32_t s) {
    // Adding the source needs no multiplication because it is premultiplied. Each of its colour
    // channels must be no larger than its alpha; otherwise the sum below could pass 255 and carry
    // into the next channel.
    const std::uint32_t a = s >> 24;
    if (a == 255) return s;
    const std::uint32_t ia = 255 - a;
    // Red and blue are worked on together, 16 bits each: 255 * 255 + 128 = 65153 still fits, so
    // neither spills into the other. Adding the value's own upper byte before the last shift
    // divides by 255 with rounding: 200 * 127 = 25400 gives 25528, then 25627 >> 8 = 100, the
    // rounded 99.6.
    std::uint32_t rb = (d & 0xff00ff) * ia + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    std::uint32_t g = ((d >> 8) & 255) * ia + 0x80;
    g = ((g + (g >> 8)) >> 8) & 255;
    return ((s & 0xffffff) + (rb | g << 8)) | 0xff000000u;
}

// Skipping alpha 0 leaves the pixel untouched, bit for bit. Runs of clear texels can therefore be
// passed over elsewhere without changing the picture.
inline void blend(std::uint32_t& d, std::uint32_t s) {
    if ((s >> 24) != 0) d = over(d, s);
}

#if !defined(__SSE2__)
// Between two premultiplied texels, `f` 0..256 of the way to `b`.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    // The two weights add up to 256, so a channel reaches at most 255 * 256 = 65280 and two of
    // them share a 32-bit word without touching. The shift cuts off the fraction and does not
    // round, as in the SSE2 path of sample().
    const std::uint32_t rb = (((a & 0xff00ff) * (256 - f) + (b & 0xff00ff) * f) >> 8) & 0xff00ff;
    const std::uint32_t ga =
        ((((a >> 8) & 0xff00ff) * (256 - f) + ((b >> 8) & 0xff00ff) * f) >> 8) & 0xff00ff;
    return rb | ga << 8;
}
#endif

// Texel coordinates in 1/256 of a texel, sample centres at whole numbers.
inline std::int64_t fixed16(float t) {
    // This one counts in 1/65536 of a texel, for stepping along a row without drifting. The limit
    // of 1e6 texels gives about 6.6e10, beyond 32 bits, hence the 64-bit result.
    return static_cast<std::int64_t>(
        std::floor(static_cast<double>(std::clamp(t, -1.0e6f, 1.0e6f)) * 65536.0));
}
inline int fixed8(float t) {
    return static_cast<int>(std::floor(std::clamp(t, -1.0e6f, 1.0e6f) * 256.0f));
}

// Sampled between the four nearest texels, the edges repeated outwards: first down the two
// columns, then across.
inline std::uint32_t sample(const FrameRasterizer::Premultiplied& tex, int u, int v) {
    // The texel index stops at -1 and at the last texel, so the four reads stay within the texture
    // and its border of one repeated texel. Beyond an edge both neighbours are the same texel, so
    // the fraction no longer matters: u = -700 gives -3, held at -1, and texels -1 and 0 are
    // equal.
    const int ix = std::clamp(u >> 8, -1, tex.width - 1), iy = std::clamp(v >> 8, -1, tex.height - 1);
    const std::uint32_t fx = static_cast<std::uint32_t>(u & 255), fy = static_cast<std::uint32_t>(v & 255);
    const std::uint32_t* p = tex.row(iy) + ix;
    const std::uint32_t* q = p + tex.stride();
    const std::uint32_t t00 = p[0], t01 = p[1], t10 = q[0], t11 = q[1];
    // Both shortcuts cover common cases, clear surroundings and flat colour. The second gives the
    // same value as the full sum, since weights adding up to 256 return an even colour unchanged.
    if (((t00 | t01 | t10 | t11) >> 24) == 0) return 0;
    if (t00 == t01 && t00 == t10 && t00 == t11) return t00;
#if defined(__SSE2__)
    // The same sums as below, both columns at once.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), zero);
    // The lanes are 16 bits wide and are used as unsigned numbers: the weighted sum is at most
    // 65280, so the wrapping multiplication loses nothing and the shift must be the logical one.
    const __m128i down =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                     _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(fy)))),
                       8);
    // The low four lanes hold the left texel and the high four the right one. Shifting the
    // register by 8 bytes lays the right one over the left for the final sum.
    const short l = static_cast<short>(256 - fx), r = static_cast<short>(fx);
    const __m128i weighted = _mm_mullo_epi16(down, _mm_set_epi16(r, r, r, r, l, l, l, l));
    const __m128i across = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(across, across)));
#else
    return mix(mix(t00, t10, fy), mix(t01, t11, fy), fx);
#endif
}

// Premultiplied texels `s` (tinted unless `plain`) over the opaque pixels `d`, n of them.
// Gives exactly what blend(d[i], modulate(s[i], tint)) would, four pixels at a time.
void blendRow(std::uint32_t* d, const std::uint32_t* s, int n, const Tint& tint, bool plain) {
    // Counts the pixels done by the wide loop, so that the plain loop at the end takes the last 0
    // to 3, or the whole row where SSE2 is not there.
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i half = _mm_set1_epi16(128), full = _mm_set1_epi16(255);
    const short tr = static_cast<short>(tint.r), tg = static_cast<short>(tint.g),
                tb = static_cast<short>(tint.b), ta = static_cast<short>(tint.a);
    const __m128i tints = _mm_set_epi16(ta, tb, tg, tr, ta, tb, tg, tr);
    // Blends two pixels widened to 16 bits a channel. The steps are those of modulate() and
    // over(), including the rounding, so a pixel looks the same whether it falls in a group of
    // four or in the rest of the row.
    auto over2 = [&](__m128i src, __m128i dst) {
        if (!plain) src = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(src, tints), half), 8);
        // Spreads each pixel's alpha, its highest lane, over its four lanes, so that one
        // multiplication weights the whole destination.
        const __m128i a =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(dst, _mm_sub_epi16(full, a)), half);
        x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        return _mm_add_epi16(src, x);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i as = _mm_and_si128(sv, alpha);
        // The mask has one bit a byte, so 0xffff means that all four alphas are 0.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(as, zero)) == 0xffff) continue; // all clear
        // Copying straight through is right only without a tint, which could lower the alpha or
        // change the colour of a solid texel.
        if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(as, alpha)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv); // all solid
            continue;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = over2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        const __m128i hi = over2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        // A texel left clear keeps its pixel as it was (tinting cannot make one appear).
        const __m128i clear = _mm_cmpeq_epi32(as, zero);
        // The destination stays opaque: alpha is set to 255 whatever the sum gave, as over() does.
        const __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_or_si128(_mm_and_si128(clear, dv), _mm_andnot_si128(clear, out)));
    }
#endif
    // The alpha of the untinted texel decides, as in the wide loop, so both leave the same pixels
    // alone.
    for (; i < n; ++i) {
        const std::uint32_t t = s[i];
        if (t >> 24) d[i] = over(d[i], plain ? t : modulate(t, tint));
    }
}

// A half-open box of pixels. meet() may return one whose ends are crossed when the two do not
// touch; empty() recognises that, so it has to be asked before the box is used.
struct Box {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    Box meet(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// The first pixel whose centre is at or past `edge`.
int firstCentreFrom(float edge) {
    // Used for both ends of a range, this makes shapes that share an edge meet without a gap or an
    // overlap: 2.0 to 5.0 gives pixels 2, 3 and 4, and a neighbour starting at 5.0 begins with 5.
    // An edge exactly on a centre takes that pixel, so 3.5 gives 3. The clamp keeps the value
    // within an int.
    return static_cast<int>(std::ceil(std::clamp(edge, -1.0e7f, 1.0e7f) - 0.5f));
}

// False when either value is NaN, so a broken position fails the tests built on this.
bool near(float a, float b, float eps) {
    return std::fabs(a - b) <= eps;
}

bool nearWhole(float v) {
    return std::fabs(v - std::round(v)) < 0.01f;
}

// Numbers that tell what is drawn over a tile apart (order counts).
inline std::uint64_t mix64(std::uint64_t x) {
    // Each step can be undone, so two different inputs never give the same output; only the
    // folding in of several values by the callers can make numbers collide.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
// Folds values into one number, each mixed with all that came before. The constant added after
// mixing keeps a state of 0 from staying 0 when zeros follow.
struct Hasher {
    std::uint64_t h = 0x243f6a8885a308d3ull;
    void add(std::uint64_t v) { h = mix64(h ^ v) + 0x9e3779b97f4a7c15ull; }
    void add(std::int64_t v) { add(static_cast<std::uint64_t>(v)); }
    void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    void add(bool v) { add(static_cast<std::uint64_t>(v)); }
    // Goes by the bits, not the value: 0.0 and -0.0 count as different, which costs at most a tile
    // drawn again.
    void add(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(static_cast<std::uint64_t>(bits));
    }
    void add(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
};

} // namespace

// One shape ready to be drawn, clipped to the frame. The pieces lie in pieces_ in the list's
// drawing order, which both the hiding in drawBand() and the tile numbers depend on. Which fields
// mean something depends on the kind.
struct FrameRasterizer::Piece {
    enum class Kind : std::uint8_t { Fill, Copy, Resample, Stretch, Triangle };
    Kind kind = Kind::Fill;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels it may touch, half open
    const Premultiplied* texture = nullptr;
    const Scaled* resampled = nullptr; // Resample: the copy not made, whose texels are sampled
    std::uint32_t colour = 0;          // Fill: premultiplied
    Tint tint;
    // Copy: the texel of pixel (ox, oy), and which way the texels run.
    int ox = 0, oy = 0, tx = 0, ty = 0, stepX = 1, stepY = 1;
    // Stretch: texel coordinates of pixel px, py as uA + uB * px, vA + vB * py.
    float uA = 0, uB = 0, vA = 0, vB = 0;
    // A place in triangleData_, not a pointer, because that array still grows while pieces are
    // being added.
    std::size_t triangle = 0;
    // What a turned sprite's pieces look like, whether drawn as triangles or from its copy
    // (the same pixels either way): the first of them carries it, over `look`'s box, and the
    // others are left out of the tiles' numbers.
    std::uint64_t look = 0;
    int lx0 = 0, ly0 = 0, lx1 = 0, ly1 = 0;
    bool quiet = false;
};

// A triangle prepared by makeTriangle(): three edge functions say which pixels it takes, and
// planes give the texel position and the colour at a pixel centre. It does not change after that,
// so bands on several threads can read it at the same time.
struct FrameRasterizer::Triangle {
    // Everything below is relative to this pixel, so a triangle drawn again whole pixels away
    // comes out the same.
    int ox = 0, oy = 0;
    // Edge functions a * cx + b * cy + c of a pixel centre: inside when positive, or zero on an
    // edge that counts.
    double a[3]{}, b[3]{}, c[3]{};
    // True for left and top edges. A pixel centre lying exactly on an edge belongs to the triangle
    // only there.
    bool counts[3]{};
    // Planes over the pixel centre: value = k[0] + k[1] * cx + k[2] * cy.
    float u[3]{}, v[3]{};
    // One plane each for red, green, blue and alpha, premultiplied; set only when smooth.
    float colour[4][3]{};
    bool inside(double cx, double cy) const {
        // The edges were turned so that the inside is positive for all three, whatever order the
        // corners came in. A NaN never reaches this, as makeTriangle() refuses such areas.
        for (int e = 0; e < 3; ++e) {
            const double value = a[e] * cx + b[e] * cy + c[e];
            if (value < 0 || (value == 0 && !counts[e])) return false;
        }
        return true;
    }
    // The pixels [lo, hi) of row y, within [x0, x1), whose centres are inside; false if none
    // (all relative to the origin).
    bool span(int y, int x0, int x1, int& lo, int& hi) const {
        // Solves each edge function for the column where it crosses 0 and narrows the row from one
        // side. With a = 2 and b * cy + c = -7 the centre has to be at 3.5 or beyond, so the row
        // starts at ceil(3.5 - 0.5) = 3; whether pixel 3, exactly on the edge, counts is settled
        // by the tests below.
        const double cy = y + 0.5;
        double from = x0, to = x1;
        for (int e = 0; e < 3; ++e) {
            const double r = b[e] * cy + c[e];
            if (a[e] == 0) {
                // A level edge does not cross the row, so it either lets the whole row through or
                // rejects it.
                if (r < 0 || (r == 0 && !counts[e])) return false;
            } else if (a[e] > 0) {
                from = std::max(from, std::ceil(-r / a[e] - 0.5));
            } else {
                to = std::min(to, std::ceil(-r / a[e] - 0.5));
            }
        }
        // Two pixels of slack, because each end may be one off; a row that looks barely empty
        // still gets the exact test.
        if (from >= to + 2) return false;
        // The division may be a pixel out either way; the edge test itself decides.
        lo = static_cast<int>(std::clamp(from, static_cast<double>(x0), static_cast<double>(x1)));
        hi = static_cast<int>(std::clamp(to, static_cast<double>(x0), static_cast<double>(x1)));
        // Moves the start back one pixel if the rounding overshot, then forward to the first pixel
        // really inside.
        if (lo > x0 && inside(lo - 0.5, cy)) --lo;
        while (lo < x1 && lo <= hi && !inside(lo + 0.5, cy))
            ++lo;
        if (lo >= x1 || lo > hi) return false;
        // lo is inside at this point, so the run holds at least that pixel. The end is then pushed
        // out while pixels are inside and pulled in while they are not.
        if (hi < lo + 1) hi = lo + 1;
        while (hi < x1 && inside(hi + 0.5, cy))
            ++hi;
        while (hi > lo && !inside(hi - 0.5, cy))
            --hi;
        return hi > lo;
    }
    bool smooth = false; // the corners' colours differ
    Tint tint;           // when not smooth
    // The premultiplied colour of an untextured triangle whose corners agree.
    std::uint32_t flat = 0;
};

// Writes a one-texel frame around the image, so the storage must have room for it on all four
// sides. sample() needs it to read the neighbours of an edge texel without a test.
void FrameRasterizer::Premultiplied::repeatEdges() {
    if (width <= 0 || height <= 0) return;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* r = row(y);
        r[-1] = r[0];
        r[width] = r[width - 1];
    }
    // The rows are copied after the sides were set and two texels wider than the image, which
    // fills the four corners too.
    std::copy_n(row(0) - 1, width + 2, row(-1) - 1);
    std::copy_n(row(height - 1) - 1, width + 2, row(height) - 1);
}

// Notes two things for each row: in `solid` the longest run of fully opaque texels, which can hide
// what lies below, and in `ink` the stretches worth drawing. It runs again from scratch each time,
// so it must follow any change of the texels.
void FrameRasterizer::Premultiplied::findRuns() {
    const std::size_t rows = static_cast<std::size_t>(std::max(height, 0));
    solid.assign(rows, {0, 0});
    ink.clear();
    inkAt.assign(rows + 1, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* r = std::as_const(*this).row(y);
        inkAt[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(ink.size());
        // Of runs of equal length the first one stays. Alphas 0 255 255 0 255 give the run [1, 3);
        // a row with no opaque texel keeps the empty [0, 0).
        int best0 = 0, best1 = 0;
        for (int x = 0; x < width;) {
            if ((r[x] >> 24) != 255) {
                ++x;
                continue;
            }
            int e = x + 1;
            while (e < width && (r[e] >> 24) == 255)
                ++e;
            if (e - x > best1 - best0) best0 = x, best1 = e;
            x = e;
        }
        solid[static_cast<std::size_t>(y)] = {best0, best1};
        for (int x = 0; x < width;) {
            if ((r[x] >> 24) == 0) {
                ++x;
                continue;
            }
            // `e` is one past the last ink found and `gap` counts the clear texels after it. Ink
            // within the gap pulls `e` forward and restarts the count: 15 clear texels are
            // bridged, 16 end the run. Bridged texels are harmless, as drawing skips clear ones
            // anyway.
            int e = x + 1, gap = 0;
            for (; e + gap < width && gap < kInkGap; ++gap)
                if ((r[e + gap] >> 24) != 0) e += gap + 1, gap = -1;
            ink.emplace_back(x, e);
            x = e + gap;
        }
    }
    // One entry more than there are rows, so that the runs of row t are always those from inkAt[t]
    // up to inkAt[t + 1].
    inkAt[rows] = static_cast<std::uint32_t>(ink.size());
}

// The triangle p (frame pixels) with corners v, set up relative to the pixel (ox, oy).
bool makeTriangle(const Vec2 pixel[3], const DrawVertex* const corner[3],
                  const FrameRasterizer::Premultiplied* tex, int ox, int oy, FrameRasterizer::Triangle& t) {
    // Returns false, with nothing to draw, for a triangle without area or with all its corners
    // transparent. `t` may then be partly filled and must not be used.
    Vec2 p[3];
    const DrawVertex* v[3] = {corner[0], corner[1], corner[2]};
    for (int m = 0; m < 3; ++m)
        p[m] = {pixel[m].x - static_cast<float>(ox), pixel[m].y - static_cast<float>(oy)};
    // Twice the signed area, computed in doubles. Its sign tells which way round the corners go,
    // and it later scales the edge functions into weights that add up to 1.
    double area = (static_cast<double>(p[1].x) - p[0].x) * (static_cast<double>(p[2].y) - p[0].y) -
                  (static_cast<double>(p[1].y) - p[0].y) * (static_cast<double>(p[2].x) - p[0].x);
    // Catches corners in one line, and also NaN or infinite positions, before anything is divided
    // by the area.
    if (area == 0 || !std::isfinite(area)) return false;
    if (area < 0) {
        // The corner data is swapped along with the position, so each position keeps its own
        // colour and texture coordinates.
        std::swap(v[1], v[2]);
        std::swap(p[1], p[2]);
        area = -area;
    }
    if (v[0]->color.a <= 0 && v[1]->color.a <= 0 && v[2]->color.a <= 0) return false;
    t.ox = ox, t.oy = oy;
    // Edge e runs from corner e to corner e + 1; the weight of corner e comes from the
    // edge opposite it.
    // An edge is always measured from the same one of its ends, so two triangles sharing it
    // get exactly opposite values and never both (or neither) take a pixel on it.
    for (int e = 0; e < 3; ++e) {
        const Vec2 a = p[e], b = p[(e + 1) % 3];
        // The end with the smaller y, or on a level edge the smaller x, is the starting point
        // whichever triangle asks. `sign` then turns the result to suit this triangle's own
        // direction.
        const bool turn = b.y < a.y || (b.y == a.y && b.x < a.x);
        const Vec2 from = turn ? b : a, to = turn ? a : b;
        const double dx = static_cast<double>(to.x) - from.x, dy = static_cast<double>(to.y) - from.y;
        const double sign = turn ? -1.0 : 1.0;
        // The function is dx * (y - from.y) - dy * (x - from.x) multiplied out. At the corner
        // opposite the edge it equals the doubled area, which is why dividing by `area` gives that
        // corner's weight.
        t.a[e] = -dy * sign;
        t.b[e] = dx * sign;
        t.c[e] = (dy * from.x - dx * from.y) * sign;
        // With y down and the inside positive, an edge running up is a left edge and a level one
        // running right is a top edge. The neighbour across an edge runs along it the other way,
        // so exactly one of the two counts it.
        t.counts[e] = turn ? (-dy < 0 || (dy == 0 && -dx > 0)) : (dy < 0 || (dy == 0 && dx > 0));
    }
    // Turns the values at the three corners into one plane over the triangle, as the sum of each
    // value times its corner's weight.
    auto plane = [&](float f0, float f1, float f2, float out[3]) {
        const float f[3] = {f0, f1, f2};
        double k0 = 0, k1 = 0, k2 = 0;
        for (int m = 0; m < 3; ++m) {
            const int e = (m + 1) % 3; // the edge opposite corner m
            k0 += f[m] * t.c[e] / area;
            k1 += f[m] * t.a[e] / area;
            k2 += f[m] * t.b[e] / area;
        }
        out[0] = static_cast<float>(k0), out[1] = static_cast<float>(k1), out[2] = static_cast<float>(k2);
    };
    if (tex) {
        const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
        // The half texel taken off puts texel centres on whole numbers, as sample() expects: the
        // centre of texel 3 lies at 3.5 and becomes 3.
        plane(v[0]->uv.x * tw - 0.5f, v[1]->uv.x * tw - 0.5f, v[2]->uv.x * tw - 0.5f, t.u);
        plane(v[0]->uv.y * th - 0.5f, v[1]->uv.y * th - 0.5f, v[2]->uv.y * th - 0.5f, t.v);
    }
    t.smooth = !(v[0]->color == v[1]->color) || !(v[0]->color == v[2]->color);
    if (t.smooth) {
        // The colours are premultiplied before they are spread over the triangle, so a transparent
        // corner adds none of its colour to the pixels near it.
        auto ch = [&](int m, int which) {
            const Color& c0 = v[m]->color;
            const float a = std::clamp(c0.a, 0.0f, 1.0f);
            const float parts[4] = {c0.r * a, c0.g * a, c0.b * a, a};
            return std::clamp(parts[which], 0.0f, 1.0f);
        };
        for (int which = 0; which < 4; ++which)
            plane(ch(0, which), ch(1, which), ch(2, which), t.colour[which]);
    } else {
        // One colour throughout: the tint serves textured triangles and `flat` those without a
        // texture, so no plane has to be worked out for each pixel.
        t.tint = tintOf(v[0]->color);
        t.flat = premultipliedColour(v[0]->color);
    }
    return true;
}

// The pixels of rows [y0, y1) and columns [x0, x1) inside the triangle, each handed to
// put(x, y, colour) with its premultiplied colour.
template <class Put>
void fillTriangle(const FrameRasterizer::Triangle& t, const FrameRasterizer::Premultiplied* tex, int y0,
                  int y1, int x0, int x1, Put&& put) {
    // The row range and the columns are frame pixels, while the triangle's own numbers are
    // relative to its origin, hence the subtraction going into span() and the addition coming out.
    for (int y = y0; y < y1; ++y) {
        const int ry = y - t.oy;
        int lo = 0, hi = 0;
        if (!t.span(ry, x0 - t.ox, x1 - t.ox, lo, hi)) continue;
        const float fcy = static_cast<float>(ry) + 0.5f;
        if (!tex && !t.smooth) {
            for (int x = lo; x < hi; ++x)
                put(x + t.ox, y, t.flat);
            continue;
        }
        // Texel coordinates step along the row in 1/65536 of a texel, counted from the origin's
        // column whatever part of the row is drawn, so a clipped row samples the same places.
        const std::int64_t du = fixed16(t.u[1]), dv = fixed16(t.v[1]);
        // u[1] * 0.5 moves to the centre of the origin's column, and du * lo steps from there to
        // the first pixel drawn.
        std::int64_t u = fixed16(t.u[0] + t.u[1] * 0.5f + t.u[2] * fcy) + du * lo;
        std::int64_t v = fixed16(t.v[0] + t.v[1] * 0.5f + t.v[2] * fcy) + dv * lo;
        for (int x = lo; x < hi; ++x, u += du, v += dv) {
            Tint tint = t.tint;
            std::uint32_t s = t.flat;
            if (t.smooth) {
                // Away from the corners only the colour is evaluated for each pixel anew; the
                // texel position keeps being stepped.
                const float fcx = static_cast<float>(x) + 0.5f;
                auto part = [&](int w) {
                    return std::clamp(t.colour[w][0] + t.colour[w][1] * fcx + t.colour[w][2] * fcy, 0.0f,
                                      1.0f);
                };
                const float a = part(3);
                // Rounding could leave a colour channel slightly above the alpha, which over()
                // cannot take, so each is held at the alpha.
                const float r = std::min(part(0), a), g = std::min(part(1), a), b = std::min(part(2), a);
                tint = {factorOf(r), factorOf(g), factorOf(b), factorOf(a)};
                s = byteOf(r) | byteOf(g) << 8 | byteOf(b) << 16 | byteOf(a) << 24;
            }
            if (tex) {
                // From 1/65536 down to the 1/256 of a texel that sample() works with.
                s = sample(*tex, static_cast<int>(u >> 8), static_cast<int>(v >> 8));
                if (!tint.plain()) s = modulate(s, tint);
            }
            put(x + t.ox, y, s);
        }
    }
}

FrameRasterizer::FrameRasterizer(unsigned threads) : workers_(threads) {}

FrameRasterizer::~FrameRasterizer() = default;

// The texture in the form the drawing loops read: premultiplied 32-bit texels with a repeated
// border. It is made once for each texture id, so a copy keeps the pixels as they were on first
// use. Pieces and resampled copies hold on to the returned pointer. Null means drawing in plain
// colour.
const FrameRasterizer::Premultiplied* FrameRasterizer::premultiplied(const Texture& texture) {
    if (!texture || texture->width() == 0 || texture->height() == 0) return nullptr;
    auto [it, fresh] = textures_.try_emplace(texture->id());
    Premultiplied& p = it->second;
    if (fresh) p.ident = texture->id();
    // Texels that already have the right form are read in place. They belong to the texture, so
    // the entry is good only while that lives; finishPrepare() removes entries of textures that
    // are gone before a frame uses them.
    if (fresh && texture->premultiplied() && texture->border() >= 1) {
        p.source = texture;
        p.width = texture->width();
        p.height = texture->height();
        p.shared = texture->words();
        p.sharedStride = texture->pitch() / 4;
    } else if (fresh) {
        p.source = texture;
        p.width = texture->width();
        p.height = texture->height();
        p.allocate(p.width, p.height);
        for (int y = 0; y < p.height; ++y) {
            const std::uint8_t* s = texture->pixel(0, y);
            std::uint32_t* d = p.row(y);
            for (int x = 0; x < p.width; ++x, s += 4) {
                const std::uint32_t a = s[3];
                // Premultiplied already but without a border: the texels are copied as they are,
                // since multiplying again would darken them.
                if (texture->premultiplied()) {
                    d[x] = s[0] | s[1] << 8 | s[2] << 16 | a << 24;
                    continue;
                }
                // Rounded division by 255: 200 at alpha 128 is 25727 / 255, giving 100.
                auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                d[x] = pm(s[0]) | pm(s[1]) << 8 | pm(s[2]) << 16 | a << 24;
            }
        }
        p.repeatEdges();
    }
    // Looked for in textures read in place as well. An image of 64 x 32 texels just reaches the
    // limit; for smaller ones the run lists stay empty, which the drawing code takes to mean
    // unknown.
    if (fresh && static_cast<std::int64_t>(p.width) * p.height >= kSolidFrom) p.findRuns();
    return &p;
}

const FrameRasterizer::Scaled* FrameRasterizer::scaled(const Texture& texture, const Premultiplied& from,
                                                       int width, int height, float u0, float u1, float v0,
                                                       float v1, int tile) {
    // Finds or starts the entry for this texture at this size and texture rectangle. The first
    // frame that asks gets an entry with no texels, and its piece samples the source directly; a
    // later frame has the copy made. A size used for one frame only therefore costs no copy.
    // `tile` picks one square of a large copy, and a negative one means the whole.
    if (width <= 0 || height <= 0) return nullptr;
    // Texel coordinates are compared in steps of 1/4096, so tiny float differences from frame to
    // frame still find the same copy.
    auto q = [](float t) { return static_cast<std::int64_t>(std::llround(static_cast<double>(t) * 4096.0)); };
    const ScaledKey key{texture->id(), width, height, q(u0), q(u1), q(v0), q(v1), tile};
    auto& slot = scaled_[key];
    if (!slot) {
        slot = std::make_unique<Scaled>();
        slot->image.source = texture;
        slot->fullWidth = width, slot->fullHeight = height;
        if (tile >= 0) {
            // Tiles are numbered row by row. For a copy 1500 wide there are 6 across, so tile 8 is
            // the third of the second row and starts at (512, 256).
            const int across = (width + kTile - 1) / kTile;
            slot->i0 = tile % across * kTile, slot->j0 = tile / across * kTile;
        }
        // The last tile of a row or column is cut to what remains: 1500 - 1280 = 220 pixels.
        slot->image.width = tile >= 0 ? std::min(kTile, width - slot->i0) : width;
        slot->image.height = tile >= 0 ? std::min(kTile, height - slot->j0) : height;
        slot->from = &from;
        slot->u0 = u0, slot->u1 = u1, slot->v0 = v0, slot->v1 = v1;
        // The number depends on the key alone, so it is the same for an entry dropped and made
        // again. The leading 1 sets it apart from turned sprites, which start with 2.
        Hasher id;
        for (const std::int64_t part :
             {std::int64_t{1}, static_cast<std::int64_t>(key.texture), std::int64_t{key.width},
              std::int64_t{key.height}, key.u0, key.u1, key.v0, key.v1, std::int64_t{key.tile}})
            id.add(part);
        slot->image.ident = id.h;
    } else if (!slot->made && slot->lastFrame != frame_) {
        // Set before the texels exist, so that the pieces of this frame already count on the copy
        // and it is queued only once. finishPrepare() fills it before anything is drawn.
        slot->made = true;
        toResample_.push_back(slot.get());
    }
    // Marks the entry as used now, which also protects it from being dropped later in the same
    // frame.
    slot->lastFrame = frame_;
    return slot.get();
}

// Texel i of the copy samples the source where the centre of pixel i of the whole shown
// rectangle falls (drawn from the copy, or sampled the same way as it is drawn).
namespace {
inline int copyU(const FrameRasterizer::Scaled& s, int i) {
    // Counting from the whole rectangle's start, with i0 added, lets neighbouring tiles continue
    // without a seam. Four texels shown on eight pixels give du = 0.5: pixel 0 samples at 0.5 *
    // 0.5 - 0.5 = -0.25 and pixel 1 at 0.25.
    const float du = (s.u1 - s.u0) / static_cast<float>(s.fullWidth);
    return fixed8(s.u0 + (static_cast<float>(s.i0 + i) + 0.5f) * du - 0.5f);
}
inline int copyV(const FrameRasterizer::Scaled& s, int j) {
    // Changes here and in copyU() reach the copy and the direct sampling alike, which is what
    // keeps the picture the same when one takes over from the other.
    const float dv = (s.v1 - s.v0) / static_cast<float>(s.fullHeight);
    return fixed8(s.v0 + (static_cast<float>(s.j0 + j) + 0.5f) * dv - 0.5f);
}
} // namespace

// Runs on a worker. It writes only its own copy and reads the shared source, so several may run
// side by side.
void FrameRasterizer::resample(Scaled& s) {
    Premultiplied& out = s.image;
    out.allocate(out.width, out.height);
    for (int j = 0; j < out.height; ++j) {
        const int v = copyV(s, j);
        std::uint32_t* row = out.row(j);
        for (int i = 0; i < out.width; ++i)
            row[i] = sample(*s.from, copyU(s, i), v);
    }
    out.repeatEdges();
    if (static_cast<std::int64_t>(out.width) * out.height >= kSolidFrom) out.findRuns();
}

// Breaks one command into pieces. Positions are read as canvas units whatever the command's space
// says, so world positions have to be converted beforehand.
void FrameRasterizer::addCommand(const DrawCommand& c, float sx, float sy, int width, int height) {
    Box limit{0, 0, width, height};
    if (c.clipped) {
        // Turned upside down and rounded outwards to whole pixels. On a 1920 x 1080 frame a clip
        // with y from 100 to 200 keeps rows 880 to 979.
        const Box clip{static_cast<int>(std::floor(c.clip.x0 * sx)),
                       static_cast<int>(std::floor((kCanvasHeight - c.clip.y1) * sy)),
                       static_cast<int>(std::ceil(c.clip.x1 * sx)),
                       static_cast<int>(std::ceil((kCanvasHeight - c.clip.y0) * sy))};
        limit = limit.meet(clip);
    }
    if (limit.empty()) return;
    // Null for a command without a texture or with an empty one; its shapes are then filled with
    // the vertex colours.
    const Premultiplied* tex = premultiplied(c.texture);
    const auto& vs = c.vertices;
    const auto& ix = c.indices;
    auto at = [&](int i) {
        const Vec2 p = vs[static_cast<std::size_t>(i)].position;
        return Vec2{p.x * sx, (kCanvasHeight - p.y) * sy};
    };
    auto valid = [&](std::size_t k) {
        // Checks one triple of indices before any vertex is read through them. A bad triple is
        // skipped without giving up the rest of the command.
        for (std::size_t j = k; j < k + 3; ++j)
            if (ix[j] < 0 || static_cast<std::size_t>(ix[j]) >= vs.size()) return false;
        return true;
    };

    // A piece drawn from a resampled copy, or sampled as the copy would be while it has none.
    auto fromCopy = [](Piece& piece, const Scaled& copy) {
        // The entry is noted in both cases, so hashTiles() gets the same number before and after
        // the copy is made and the change does not cause a redraw.
        piece.kind = copy.made ? Piece::Kind::Copy : Piece::Kind::Resample;
        piece.texture = &copy.image;
        piece.resampled = &copy;
        piece.tx = piece.ty = 0;
    };

    // Two triangles sharing a diagonal of an upright rectangle, one colour, the texture laid
    // straight on it: filled as a rectangle.
    auto tryRectangle = [&](std::size_t k) {
        // Returns true when the six indices are dealt with, even if nothing shows, and false when
        // they have to be tried another way. First the distinct corners are gathered: 0 1 2 0 2 3
        // gives four corners, of which 0 and 2 are shared.
        int corner[4];
        int n = 0;
        int shared = 0;
        int sharedIdx[2] = {0, 0};
        for (std::size_t j = k; j < k + 6; ++j) {
            bool seen = false;
            for (int m = 0; m < n; ++m)
                if (corner[m] == ix[j]) seen = true;
            if (!seen) {
                if (n == 4) return false;
                corner[n++] = ix[j];
            }
        }
        if (n != 4) return false;
        for (std::size_t j = k; j < k + 3; ++j)
            for (std::size_t m = k + 3; m < k + 6; ++m)
                if (ix[j] == ix[m] && shared < 2) sharedIdx[shared++] = ix[j];
        if (shared != 2) return false;
        Vec2 p[4];
        for (int m = 0; m < 4; ++m)
            p[m] = at(corner[m]);
        const float xmin = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
        const float xmax = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
        const float ymin = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
        const float ymax = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
        // Written as negated comparisons so that NaN is refused as well as a rectangle without
        // width or height.
        if (!(xmax - xmin > kSame) || !(ymax - ymin > kSame)) return false;
        int seenCorners = 0;
        const Color col = vs[static_cast<std::size_t>(corner[0])].color;
        float uL = 0, uR = 0, vT = 0, vB = 0;
        for (int m = 0; m < 4; ++m) {
            const bool left = near(p[m].x, xmin, kSame), right = near(p[m].x, xmax, kSame);
            const bool top = near(p[m].y, ymin, kSame), bottom = near(p[m].y, ymax, kSame);
            // Refuses a corner that is on neither side, or on both at once in a rectangle hardly
            // wider than the tolerance.
            if (left == right || top == bottom) return false;
            // One bit for each corner: 1 top left, 2 top right, 4 bottom left, 8 bottom right.
            // Only when all four turn up is the sum 15; two vertices in the same corner leave a
            // bit out.
            seenCorners |= 1 << ((left ? 0 : 1) + (top ? 0 : 2));
            const DrawVertex& v = vs[static_cast<std::size_t>(corner[m])];
            if (!(v.color == col)) return false;
            (left ? uL : uR) = v.uv.x;
            (top ? vT : vB) = v.uv.y;
        }
        if (seenCorners != 15) return false;
        // If the shared corners lay along a side, the two triangles would overlap and leave part
        // of the rectangle empty.
        const Vec2 s0 = at(sharedIdx[0]), s1 = at(sharedIdx[1]);
        if (near(s0.x, s1.x, kSame) || near(s0.y, s1.y, kSame)) return false; // not the diagonal
        if (tex) {
            // uL, uR, vT and vB were each written by two corners and hold the later value. Now
            // both must agree with it, or the texture is slanted and cannot be stepped separately
            // in x and y.
            for (int m = 0; m < 4; ++m) {
                const DrawVertex& v = vs[static_cast<std::size_t>(corner[m])];
                const bool left = near(p[m].x, xmin, kSame), top = near(p[m].y, ymin, kSame);
                if (!near(v.uv.x, left ? uL : uR, kSameUv) || !near(v.uv.y, top ? vT : vB, kSameUv))
                    return false;
            }
        }
        // Invisible, but handled: true keeps it from being tried as triangles.
        if (col.a <= 0) return true;
        Piece piece;
        piece.x0 = firstCentreFrom(xmin), piece.x1 = firstCentreFrom(xmax);
        piece.y0 = firstCentreFrom(ymin), piece.y1 = firstCentreFrom(ymax);
        if (!tex) {
            piece.kind = Piece::Kind::Fill;
            piece.colour = premultipliedColour(col);
        } else {
            piece.texture = tex;
            piece.tint = tintOf(col);
            const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
            // Sizes in texels, negative where the texture is mirrored.
            const float spanU = (uR - uL) * tw, spanV = (vB - vT) * th;
            const bool whole = nearWhole(uL * tw) && nearWhole(uR * tw) && nearWhole(vT * th) &&
                               nearWhole(vB * th) && std::fabs(spanU) >= 1 && std::fabs(spanV) >= 1;
            const float lo = std::min({uL, uR, vT, vB}), hi = std::max({uL, uR, vT, vB});
            // The texture rectangle has to lie within the texture, because a copy reads texels
            // directly and does not hold them at the edges as sample() does.
            if (whole && lo >= -kSameUv && hi <= 1 + kSameUv &&
                std::fabs((xmax - xmin) - std::fabs(spanU)) < 1 &&
                std::fabs((ymax - ymin) - std::fabs(spanV)) < 1) {
                // Drawn at its raster size: texel for pixel, on whole pixels. A rectangle alone
                // in its command (a sprite) shows all its texels from its first pixel. One of
                // several (the pieces of a sliced image) covers the pixels whose centres it
                // holds, as the pieces beside it do, so that shown a little off its raster
                // size they still meet without a gap: a pixel fewer leaves out its last texel,
                // a pixel more shows the texel after it (the next piece's, or the edge's).
                piece.kind = Piece::Kind::Copy;
                piece.ox = piece.x0, piece.oy = piece.y0;
                // A sprite of 100 texels shown 100.4 pixels wide from 10.3 holds the centres of
                // pixels 10 to 110, which is 101; this cuts it back to 100.
                if (ix.size() == 6) {
                    piece.x1 = piece.x0 + static_cast<int>(std::lround(std::fabs(spanU)));
                    piece.y1 = piece.y0 + static_cast<int>(std::lround(std::fabs(spanV)));
                }
                piece.stepX = spanU > 0 ? 1 : -1;
                piece.stepY = spanV > 0 ? 1 : -1;
                // Mirrored, the left edge of the rectangle lies on the right side of its first
                // texel: with uL at texel edge 8 the first texel is 7 and the next 6.
                piece.tx = static_cast<int>(std::lround(uL * tw)) - (spanU > 0 ? 0 : 1);
                piece.ty = static_cast<int>(std::lround(vT * th)) - (spanV > 0 ? 0 : 1);
            } else if (const std::int64_t area =
                           (piece.x1 - piece.x0) * static_cast<std::int64_t>(piece.y1 - piece.y0);
                       area > kTiledFromPixels && area <= mostScaled_) {
                // Shown much larger: only the tiles of the copy that are on the frame are made.
                const int fw = piece.x1 - piece.x0, fh = piece.y1 - piece.y0;
                // Tile numbers follow from the full size, not the part on the frame, so a picture
                // scrolling by whole pixels finds its tiles again.
                const int across = (fw + kTile - 1) / kTile;
                const Box seen = Box{piece.x0, piece.y0, piece.x1, piece.y1}.meet(limit);
                if (seen.empty()) return true;
                // From the tile under the first pixel seen to the one under the last; that last
                // pixel is one before the end, hence the -1.
                for (int ty = (seen.y0 - piece.y0) / kTile; ty <= (seen.y1 - 1 - piece.y0) / kTile; ++ty)
                    for (int tx = (seen.x0 - piece.x0) / kTile; tx <= (seen.x1 - 1 - piece.x0) / kTile;
                         ++tx) {
                        const Scaled* part = scaled(c.texture, *tex, fw, fh, uL * tw, uR * tw, vT * th,
                                                    vB * th, ty * across + tx);
                        Piece t = piece;
                        fromCopy(t, *part);
                        // Each tile's texels start at its own corner, so the pixel that shows
                        // texel (0, 0) moves along with it.
                        t.ox = piece.x0 + tx * kTile, t.oy = piece.y0 + ty * kTile;
                        const Box box =
                            Box{t.ox, t.oy, t.ox + part->image.width, t.oy + part->image.height}.meet(seen);
                        t.x0 = box.x0, t.y0 = box.y0, t.x1 = box.x1, t.y1 = box.y1;
                        pieces_.push_back(t);
                    }
                ++rectangles_;
                return true;
            } else if (const Scaled* sized =
                           area <= mostScaled_
                               ? scaled(c.texture, *tex, piece.x1 - piece.x0, piece.y1 - piece.y0, uL * tw,
                                        uR * tw, vT * th, vB * th)
                               : nullptr) {
                // Shown at another size: a copy resampled to the whole pixels it covers.
                fromCopy(piece, *sized);
                // Taken before the clipping below, so that a piece cut off at the left or top
                // still starts with the right texel.
                piece.ox = piece.x0, piece.oy = piece.y0;
            } else {
                // Too large to keep as a copy, so each pixel is sampled from the source as it is
                // drawn. The centre of pixel px is at px + 0.5; putting that into uL * tw + (x -
                // xmin) * uB and taking off the half texel gives uA + uB * px.
                piece.kind = Piece::Kind::Stretch;
                piece.uB = spanU / (xmax - xmin);
                piece.uA = uL * tw - 0.5f + (0.5f - xmin) * piece.uB;
                piece.vB = spanV / (ymax - ymin);
                piece.vA = vT * th - 0.5f + (0.5f - ymin) * piece.vB;
            }
        }
        const Box box = Box{piece.x0, piece.y0, piece.x1, piece.y1}.meet(limit);
        if (box.empty()) return true;
        piece.x0 = box.x0, piece.y0 = box.y0, piece.x1 = box.x1, piece.y1 = box.y1;
        pieces_.push_back(piece);
        ++rectangles_;
        return true;
    };

    // Adds one triangle of the command. `origin` lets the two halves of a turned sprite share a
    // reference pixel; without one the triangle uses the corner of its own bounds.
    auto addTriangle = [&](std::size_t k, const int* origin) {
        const int i[3] = {ix[k], ix[k + 1], ix[k + 2]};
        const Vec2 p[3] = {at(i[0]), at(i[1]), at(i[2])};
        const DrawVertex* v[3] = {&vs[static_cast<std::size_t>(i[0])], &vs[static_cast<std::size_t>(i[1])],
                                  &vs[static_cast<std::size_t>(i[2])]};
        const float xmin = std::min({p[0].x, p[1].x, p[2].x}), xmax = std::max({p[0].x, p[1].x, p[2].x});
        const float ymin = std::min({p[0].y, p[1].y, p[2].y}), ymax = std::max({p[0].y, p[1].y, p[2].y});
        // Refuses NaN and sizes beyond what the conversions to int below can take.
        if (!(xmax - xmin < 1e7f) || !(ymax - ymin < 1e7f)) return;
        Triangle t;
        const int own[2] = {static_cast<int>(std::floor(xmin)), static_cast<int>(std::floor(ymin))};
        if (!origin) origin = own;
        if (!makeTriangle(p, v, tex, origin[0], origin[1], t)) return;
        // The bounds are a pixel wider on each side than the centres suggest; span() makes the
        // exact choice for each row.
        const Box box = Box{firstCentreFrom(xmin) - 1, firstCentreFrom(ymin) - 1, firstCentreFrom(xmax) + 1,
                            firstCentreFrom(ymax) + 1}
                            .meet(limit);
        if (box.empty()) return;
        Piece piece;
        piece.kind = Piece::Kind::Triangle;
        piece.texture = tex;
        piece.x0 = box.x0, piece.y0 = box.y0, piece.x1 = box.x1, piece.y1 = box.y1;
        piece.triangle = triangleData_.size();
        triangleData_.push_back(t);
        pieces_.push_back(piece);
        ++triangles_;
    };

    // Two textured triangles in one colour sharing an edge, on either side of it (a turned
    // sprite): drawn from a copy kept from earlier frames when they come again the same,
    // whole pixels apart at most.
    auto tryTurned = [&](std::size_t k) {
        if (!tex) return false;
        // One colour is needed because the copy holds untinted texels and gets a single tint when
        // drawn.
        const Color col = vs[static_cast<std::size_t>(ix[k])].color;
        for (std::size_t j = k; j < k + 6; ++j)
            if (!(vs[static_cast<std::size_t>(ix[j])].color == col)) return false;
        int shared[2], n = 0, lone[2] = {-1, -1};
        for (std::size_t j = k; j < k + 3; ++j)
            for (std::size_t m = k + 3; m < k + 6; ++m)
                if (ix[j] == ix[m] && n < 2) shared[n++] = ix[j];
        // Two equal entries mean a triangle that names the same vertex twice, which has no shared
        // edge.
        if (n != 2 || shared[0] == shared[1]) return false;
        for (std::size_t j = k; j < k + 6; ++j)
            if (ix[j] != shared[0] && ix[j] != shared[1]) lone[j < k + 3 ? 0 : 1] = ix[j];
        if (lone[0] < 0 || lone[1] < 0) return false;
        const Vec2 a = at(shared[0]), b = at(shared[1]), e = at(lone[0]), d = at(lone[1]);
        // Twice the signed area with the shared edge; its sign tells on which side of the edge a
        // point lies.
        auto side = [&](Vec2 q) {
            return (static_cast<double>(b.x) - a.x) * (static_cast<double>(q.y) - a.y) -
                   (static_cast<double>(b.y) - a.y) * (static_cast<double>(q.x) - a.x);
        };
        // Halves folded onto the same side would overlap. Drawn as triangles the overlap blends
        // twice, but in a copy it would be there once, so the two ways would not match.
        if (!(side(e) * side(d) < 0)) return false;
        const float xmin = std::min({a.x, b.x, e.x, d.x}), xmax = std::max({a.x, b.x, e.x, d.x});
        const float ymin = std::min({a.y, b.y, e.y, d.y}), ymax = std::max({a.y, b.y, e.y, d.y});
        // Bounds the size of a copy and keeps the positions small enough for floats to hold a
        // useful fraction of a pixel.
        if (!(xmax - xmin < 4096) || !(ymax - ymin < 4096) || !(std::fabs(xmin) < 1e6f) ||
            !(std::fabs(ymin) < 1e6f))
            return false;
        // Taking off a whole pixel leaves the fraction in the key: the same sprite moved by
        // exactly 5 pixels finds its copy, moved by 5.25 it does not.
        const int origin[2] = {static_cast<int>(std::floor(xmin)), static_cast<int>(std::floor(ymin))};
        TurnedKey key{c.texture->id(), {}};
        for (std::size_t j = 0; j < 6; ++j) {
            const DrawVertex& v = vs[static_cast<std::size_t>(ix[k + j])];
            const Vec2 q = at(ix[k + j]);
            // Six corners of four floats each, compared bit by bit. The colour is not in the key,
            // as it goes on when the copy is drawn.
            const float parts[4] = {q.x - static_cast<float>(origin[0]), q.y - static_cast<float>(origin[1]),
                                    v.uv.x, v.uv.y};
            for (int m = 0; m < 4; ++m)
                std::memcpy(&key.bits[j * 4 + static_cast<std::size_t>(m)], &parts[m], sizeof(float));
        }
        auto& slot = turned_[key];
        // The copy's box on the frame, and what is drawn there.
        const Box copyBox = Box{origin[0], origin[1], static_cast<int>(std::ceil(xmax)) + 1,
                                static_cast<int>(std::ceil(ymax)) + 1}
                                .meet(limit);
        // Number of the finished picture of both halves: where it lies, its tint and which copy.
        // It starts with 3, so that it differs from the idents.
        Hasher look;
        look.add(std::uint64_t{3});
        for (const int v : {origin[0], origin[1], copyBox.x0, copyBox.y0, copyBox.x1, copyBox.y1})
            look.add(v);
        const Tint lookTint = tintOf(col);
        // A factor can be 256, one more than a byte holds, so each gets 16 bits.
        look.add(static_cast<std::uint64_t>(lookTint.r) | static_cast<std::uint64_t>(lookTint.g) << 16 |
                 static_cast<std::uint64_t>(lookTint.b) << 32 | static_cast<std::uint64_t>(lookTint.a) << 48);
        // Called once for a sprite, since it folds the ident into the running number.
        auto carryLook = [&](Piece& piece, std::uint64_t ident) {
            look.add(ident);
            piece.look = look.h;
            piece.lx0 = copyBox.x0, piece.ly0 = copyBox.y0, piece.lx1 = copyBox.x1, piece.ly1 = copyBox.y1;
        };
        if (!slot) {
            // Seen once: drawn as it is; a copy is made if it comes again.
            slot = std::make_unique<Turned>();
            // Built from the key, so the piece drawn from the copy later carries the same look as
            // the triangles now, and the switch leaves the tiles unchanged.
            Hasher id;
            id.add(std::uint64_t{2});
            id.add(key.texture);
            for (const std::uint32_t word : key.bits)
                id.add(static_cast<std::uint64_t>(word));
            slot->image.ident = id.h;
            slot->lastFrame = frame_;
            // Either half may add no piece, being off the frame for instance. The first one that
            // is there, whichever half it is, carries the look.
            const std::size_t first = pieces_.size();
            addTriangle(k, origin);
            addTriangle(k + 3, origin);
            for (std::size_t m = first; m < pieces_.size(); ++m)
                if (m == first)
                    carryLook(pieces_[m], id.h);
                else
                    pieces_[m].quiet = true;
            return true;
        }
        slot->lastFrame = frame_;
        if (!slot->made) {
            // The second time this shape is met, in a later frame or again in this one, the copy
            // is set up. Its triangles are stored and drawn into it by the workers later, in
            // finishPrepare().
            Turned& tu = *slot;
            const int w = static_cast<int>(std::ceil(xmax)) + 1 - origin[0];
            const int h = static_cast<int>(std::ceil(ymax)) + 1 - origin[1];
            tu.image.source = c.texture;
            tu.image.allocate(w, h);
            tu.from = tex;
            // The parts hold positions of this frame, so the place of the copy's first texel has
            // to be remembered with them for the filling.
            tu.ox = origin[0], tu.oy = origin[1];
            tu.parts.clear();
            for (std::size_t j = k; j < k + 6; j += 3) {
                const Vec2 p[3] = {at(ix[j]), at(ix[j + 1]), at(ix[j + 2])};
                const DrawVertex* v[3] = {&vs[static_cast<std::size_t>(ix[j])],
                                          &vs[static_cast<std::size_t>(ix[j + 1])],
                                          &vs[static_cast<std::size_t>(ix[j + 2])]};
                Triangle t;
                if (makeTriangle(p, v, tex, origin[0], origin[1], t)) {
                    t.tint = Tint{}; // the tint goes on when the copy is drawn
                    tu.parts.push_back(t);
                }
            }
            tu.made = true;
            toTurn_.push_back(&tu);
        }
        if (col.a <= 0) return true;
        Piece piece;
        piece.kind = Piece::Kind::Copy;
        piece.texture = &slot->image;
        piece.tint = tintOf(col);
        // Texel (0, 0) of the copy belongs to the origin pixel of this use, which may be elsewhere
        // on the frame than when the copy was made.
        piece.ox = piece.x0 = origin[0], piece.oy = piece.y0 = origin[1];
        piece.x1 = piece.x0 + slot->image.width, piece.y1 = piece.y0 + slot->image.height;
        const Box box = Box{piece.x0, piece.y0, piece.x1, piece.y1}.meet(limit);
        if (box.empty()) return true;
        piece.x0 = box.x0, piece.y0 = box.y0, piece.x1 = box.x1, piece.y1 = box.y1;
        carryLook(piece, slot->image.ident);
        pieces_.push_back(piece);
        ++rectangles_;
        return true;
    };

    const std::size_t count = ix.size() / 3 * 3;
    std::size_t k = 0;
    while (k < count) {
        if (!valid(k)) {
            k += 3;
            continue;
        }
        // Pairs of triangles are tried first, the cheapest way to draw them before the others. If
        // neither fits, only one triangle is used up, so a pair may also begin at the next one.
        if (k + 6 <= count && valid(k + 3) && tryRectangle(k)) {
            k += 6;
            continue;
        }
        if (k + 6 <= count && valid(k + 3) && tryTurned(k)) {
            k += 6;
            continue;
        }
        addTriangle(k, nullptr);
        k += 3;
    }
}

void FrameRasterizer::prepare(const DrawList& list, int width, int height) {
    // A frame of 3840 x 2160 has four times the pixels, so both limits become four times as large;
    // smaller frames keep the base values.
    const double grow = std::max(1.0, static_cast<double>(width) * height / (1920.0 * 1080.0));
    mostScaled_ = static_cast<std::int64_t>(static_cast<double>(kMostScaledPixels) * grow);
    mostKept_ = static_cast<std::size_t>(static_cast<double>(kMostKeptTexels) * grow);
    // The pieces point into this frame's textures and copies, so none may be left from the frame
    // before.
    pieces_.clear();
    triangleData_.clear();
    rectangles_ = triangles_ = 0;
    const float sx = static_cast<float>(width) / 1920.0f, sy = static_cast<float>(height) / kCanvasHeight;
    for (const DrawCommand& c : list.commands())
        addCommand(c, sx, sy, width, height);
}

namespace {
// Of the pixels [x0, x1) of a row, those left of [c0, c1) and those right of it.
struct Visible {
    // Two half-open runs [a0, a1) and [b0, b1), either of which may be empty.
    int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
};
inline Visible without(int x0, int x1, int c0, int c1) {
    // With nothing hidden the whole row is the left run. Otherwise [0, 100) without [30, 60) gives
    // [0, 30) and [60, 100), and a run that hides everything leaves both empty.
    if (c1 <= x0 || c0 >= x1 || c0 >= c1) return {x0, x1, x1, x1};
    return {x0, std::max(x0, c0), std::min(x1, c1), x1};
}
} // namespace

void FrameRasterizer::drawBand(int by0, int by1, int bx0, int bx1, std::uint32_t* pixels, int pitchWords,
                               std::uint32_t clear) const {
    const int rows = by1 - by0;
    // Draws the rows [by0, by1) and columns [bx0, bx1) and writes to no other pixel, which lets
    // several workers share the buffer.
    if (rows <= 0 || bx0 >= bx1) return;
    // The pieces over the band, and for each of its rows the pixels of each left to draw.
    thread_local std::vector<std::uint32_t> here;
    // Kept by each thread from band to band, so the memory is taken only once. `visible` still
    // holds old values here; the pass from the top overwrites an entry for each row of each piece.
    thread_local std::vector<Visible> visible;
    thread_local std::vector<int> covered; // of each row, the run [c0, c1) known opaque above
    here.clear();
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& p = pieces_[i];
        if (std::max(p.y0, by0) < std::min(p.y1, by1) && std::max(p.x0, bx0) < std::min(p.x1, bx1))
            here.push_back(static_cast<std::uint32_t>(i));
    }
    visible.resize(here.size() * static_cast<std::size_t>(rows));
    covered.assign(static_cast<std::size_t>(rows) * 2, 0);
    std::uint64_t hidden = 0;
    // The opaque run of row y of a piece, within [x0, x1); false if none.
    auto solidOf = [](const Piece& p, int y, int x0, int x1, int& s0, int& s1) {
        // A fill is as opaque as its colour, over its whole width.
        if (p.kind == Piece::Kind::Fill) {
            if ((p.colour >> 24) != 255) return false;
            s0 = x0, s1 = x1;
            return true;
        }
        // Sampled and triangle pieces count as hiding nothing, as do copies drawn with a tint
        // below full alpha and images whose runs were not looked for. That costs time, not
        // correctness.
        if (p.kind != Piece::Kind::Copy || p.tint.a != 256 || p.texture->solid.empty()) return false;
        const int ty = p.ty + p.stepY * (y - p.oy);
        // A piece a pixel taller than its raster shows a border row, for which no run is kept.
        if (ty < 0 || static_cast<std::size_t>(ty) >= p.texture->solid.size()) return false;
        const auto [t0, t1] = p.texture->solid[static_cast<std::size_t>(ty)];
        if (t0 >= t1) return false;
        // From texels to pixels. Mirrored, the run's ends change places: with ox = 100 and tx = 7
        // the texels [2, 5) land on pixels 105, 104 and 103, that is [103, 106).
        if (p.stepX == 1)
            s0 = p.ox + t0 - p.tx, s1 = p.ox + t1 - p.tx;
        else
            s0 = p.ox + p.tx - t1 + 1, s1 = p.ox + p.tx - t0 + 1;
        s0 = std::max(s0, x0), s1 = std::min(s1, x1);
        return s0 < s1;
    };
    // From the top piece down: what each leaves to draw, and what it covers.
    for (std::size_t k = here.size(); k-- > 0;) {
        const Piece& p = pieces_[here[k]];
        const int x0 = std::max(p.x0, bx0), x1 = std::min(p.x1, bx1);
        for (int r = 0; r < rows; ++r) {
            const int y = by0 + r;
            Visible& v = visible[k * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r)];
            if (y < p.y0 || y >= p.y1) {
                v = {x0, x0, x0, x0};
                continue;
            }
            int& c0 = covered[static_cast<std::size_t>(r) * 2];
            int& c1 = covered[static_cast<std::size_t>(r) * 2 + 1];
            // Taken before this piece adds its own run, so it is hidden only by pieces above it
            // and not by itself.
            v = without(x0, x1, c0, c1);
            hidden += static_cast<std::uint64_t>((x1 - x0) - (v.a1 - v.a0) - (v.b1 - v.b0));
            int s0 = 0, s1 = 0;
            if (!hideCovered_ || !solidOf(p, y, x0, x1, s0, s1)) continue;
            // Only one run is remembered for a row. Touching or overlapping runs join, [10, 40)
            // and [40, 70) becoming [10, 70); of two apart the longer stays. Forgetting one means
            // drawing pixels that get painted over, while the picture stays right.
            if (c0 < c1 && s0 <= c1 && s1 >= c0) {
                c0 = std::min(c0, s0), c1 = std::max(c1, s1);
            } else if (s1 - s0 > c1 - c0) {
                c0 = s0, c1 = s1;
            }
        }
    }
    for (int r = 0; r < rows; ++r) {
        std::uint32_t* row = pixels + static_cast<std::size_t>(by0 + r) * pitchWords;
        // The background is needed only where no opaque run covers it. Under one the old pixels
        // stay for the moment and are replaced when the run is drawn.
        const Visible v = without(bx0, bx1, covered[static_cast<std::size_t>(r) * 2],
                                  covered[static_cast<std::size_t>(r) * 2 + 1]);
        std::fill(row + v.a0, row + v.a1, clear);
        std::fill(row + v.b0, row + v.b1, clear);
        hidden += static_cast<std::uint64_t>((bx1 - bx0) - (v.a1 - v.a0) - (v.b1 - v.b0));
    }
    // Added once for the band. Several threads add to it and nothing else depends on the order, so
    // relaxed is enough.
    if (hidden) hidden_.fetch_add(hidden, std::memory_order_relaxed);

    // Pixels x0..x1 of row y of a piece.
    auto drawRow = [&](const Piece& p, int y, int x0, int x1) {
        std::uint32_t* row = pixels + static_cast<std::size_t>(y) * pitchWords;
        switch (p.kind) {
        case Piece::Kind::Fill: {
            const std::uint32_t s = p.colour;
            if ((s >> 24) == 0) break;
            if ((s >> 24) == 255)
                std::fill(row + x0, row + x1, s);
            else
                for (int x = x0; x < x1; ++x)
                    row[x] = over(row[x], s);
            break;
        }
        case Piece::Kind::Copy: {
            const Premultiplied& tex = *p.texture;
            const bool plain = p.tint.plain();
            const int ty = p.ty + p.stepY * (y - p.oy);
            // `ty` may be one past the last row for a piece taller than its raster, which reads
            // the repeated border row.
            const std::uint32_t* src = tex.row(ty);
            // The texels of the row's first and last pixels: a piece a pixel wider or taller
            // than its raster shows the edge's repeat beyond it, which has no runs.
            const int first = p.tx + p.stepX * (x0 - p.ox), last = p.tx + p.stepX * (x1 - 1 - p.ox);
            if (hideCovered_ && !tex.ink.empty() && ty >= 0 && ty < tex.height &&
                std::min(first, last) >= 0 && std::max(first, last) < tex.width) {
                // Only the runs of ink: a clear texel leaves its pixel as it was.
                const std::size_t t = static_cast<std::size_t>(ty);
                for (std::uint32_t i = tex.inkAt[t]; i < tex.inkAt[t + 1]; ++i) {
                    const auto [r0, r1] = tex.ink[i];
                    // The same turn from texels to pixels as in solidOf(), cut to the visible
                    // part.
                    const int a = std::max(x0, p.stepX == 1 ? p.ox + r0 - p.tx : p.ox + p.tx - r1 + 1);
                    const int b = std::min(x1, p.stepX == 1 ? p.ox + r1 - p.tx : p.ox + p.tx - r0 + 1);
                    if (a >= b) continue;
                    int tx = p.tx + p.stepX * (a - p.ox);
                    // blendRow() reads texels forwards, so only an unmirrored run can go through
                    // it; a mirrored one is taken texel by texel.
                    if (p.stepX == 1) {
                        blendRow(row + a, src + tx, b - a, p.tint, plain);
                    } else {
                        for (int x = a; x < b; ++x, tx += p.stepX) {
                            const std::uint32_t s = src[tx];
                            if (s >> 24) row[x] = over(row[x], plain ? s : modulate(s, p.tint));
                        }
                    }
                }
                break;
            }
            // No runs to go by: the whole range is gone through, border texels included.
            int tx = p.tx + p.stepX * (x0 - p.ox);
            if (p.stepX == 1) {
                blendRow(row + x0, src + tx, x1 - x0, p.tint, plain);
            } else if (plain) {
                for (int x = x0; x < x1; ++x, tx += p.stepX)
                    blend(row[x], src[tx]);
            } else {
                for (int x = x0; x < x1; ++x, tx += p.stepX) {
                    const std::uint32_t s = src[tx];
                    if (s >> 24) row[x] = over(row[x], modulate(s, p.tint));
                }
            }
            break;
        }
        case Piece::Kind::Resample: {
            const Scaled& copy = *p.resampled;
            const bool plain = p.tint.plain();
            // Counted from the piece's unclipped corner, as the copy's rows would be, so the copy
            // can take over in a later frame without a visible change.
            const int v = copyV(copy, y - p.oy);
            for (int x = x0; x < x1; ++x) {
                std::uint32_t s = sample(*copy.from, copyU(copy, x - p.ox), v);
                if (!plain) s = modulate(s, p.tint);
                blend(row[x], s);
            }
            break;
        }
        case Piece::Kind::Stretch: {
            const Premultiplied& tex = *p.texture;
            const bool plain = p.tint.plain();
            const int v = fixed8(p.vA + p.vB * static_cast<float>(y));
            for (int x = x0; x < x1; ++x) {
                std::uint32_t s = sample(tex, fixed8(p.uA + p.uB * static_cast<float>(x)), v);
                if (!plain) s = modulate(s, p.tint);
                blend(row[x], s);
            }
            break;
        }
        case Piece::Kind::Triangle: {
            // One row at a time, as the visible parts differ from row to row. Columns left out do
            // not shift the texels, since fillTriangle() counts from the origin.
            fillTriangle(triangleData_[p.triangle], p.texture, y, y + 1, x0, x1,
                         [&](int x, int yy, std::uint32_t s) {
                             blend(pixels[static_cast<std::size_t>(yy) * pitchWords + x], s);
                         });
            break;
        }
        }
    };
    // Now from the bottom up, so that translucent pieces blend over what lies below them.
    for (std::size_t k = 0; k < here.size(); ++k) {
        const Piece& p = pieces_[here[k]];
        const Visible* v = visible.data() + k * static_cast<std::size_t>(rows);
        for (int r = 0; r < rows; ++r, ++v) {
            if (v->a0 < v->a1) drawRow(p, by0 + r, v->a0, v->a1);
            if (v->b0 < v->b1) drawRow(p, by0 + r, v->b0, v->b1);
        }
    }
}

// Everything that comes before drawing, in an order that matters: old entries go while no piece
// points to them, then the pieces are made, then the copies they count on are filled. Returns the
// background as an opaque pixel.
std::uint32_t FrameRasterizer::finishPrepare(const DrawList& list, Color clear, int width, int height) {
    // Text drawn at a size that changes every frame leaves a buffer behind each frame: copies
    // of buffers that are gone go at once.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.source.expired(); });
    // Raised before prepare(), so that an entry's lastFrame tells a use in this frame from one in
    // an earlier frame.
    ++frame_;
    hidden_.store(0, std::memory_order_relaxed);
    auto stale = [this](const auto& entry) {
        // The width test spares turned entries met only once: they have no image yet, so their
        // source is not set and would look like one that is gone.
        return entry.second->lastFrame + kScaledKeptFrames < frame_ ||
               (entry.second->image.width > 0 && entry.second->image.source.expired());
    };
    std::erase_if(scaled_, stale);
    std::erase_if(turned_, stale);
    prepare(list, width, height);
    // Things that change size or turn every frame leave a copy behind each frame. Past the
    // cap, copies go from the longest unused, but never one drawn in the last few frames: a
    // picture that needs more than the cap is not made anew every frame.
    std::size_t kept = 0;
    // Resampled copies queued in this frame get their texels only further down, so they enter the
    // sum from the next frame on.
    for (const auto& [key, entry] : scaled_)
        kept += entry->image.texels.size();
    for (const auto& [key, entry] : turned_)
        kept += entry->image.texels.size();
    // Each pass drops all entries unused for more than 30, then 15, then 8 frames, and the cap is
    // looked at again between passes. Entries used in this frame are never touched, so the
    // pointers in the pieces stay good.
    for (const std::uint64_t unused : {30u, 15u, 8u}) {
        if (kept <= mostKept_) break;
        auto older = [&](const auto& entry) {
            if (entry.second->lastFrame + unused >= frame_) return false;
            kept -= entry.second->image.texels.size();
            return true;
        };
        std::erase_if(scaled_, older);
        std::erase_if(turned_, older);
    }
    // The copies have to be complete when run() returns, as the queue is emptied next and the
    // pieces read them afterwards.
    workers_.run(toResample_.size(), [this](std::size_t i) { resample(*toResample_[i]); });
    toResample_.clear();
    workers_.run(toTurn_.size(), [this](std::size_t i) {
        Turned& tu = *toTurn_[i];
        Premultiplied& img = tu.image;
        // The texels are stored, not blended: the two halves lie on either side of their shared
        // edge and never write the same texel. The frame positions are brought back to the copy by
        // ox and oy.
        for (const Triangle& t : tu.parts)
            fillTriangle(t, tu.from, tu.oy, tu.oy + img.height, tu.ox, tu.ox + img.width,
                         [&](int x, int y, std::uint32_t s) { img.row(y - tu.oy)[x - tu.ox] = s; });
        img.repeatEdges();
    });
    toTurn_.clear();
    // The background's own alpha is ignored. over() takes the pixel below for opaque, so the
    // buffer has to start out that way.
    return byteOf(clear.r) | byteOf(clear.g) << 8 | byteOf(clear.b) << 16 | 0xff000000u;
}

void FrameRasterizer::drawRects(std::uint32_t* pixels, int pitchWords, std::uint32_t background) {
    // Expects rectangles that do not overlap. Each band then has its pixels to itself, and the
    // workers need no locks.
    bandsOfRects_.clear();
    for (const PixelRect& r : rects_)
        pixelsDrawn_ += static_cast<std::uint64_t>(r.x1 - r.x0) * static_cast<std::uint64_t>(r.y1 - r.y0);
    for (std::size_t r = 0; r < rects_.size(); ++r)
        for (int y = rects_[r].y0; y < rects_[r].y1; y += kBandRows)
            bandsOfRects_.push_back(
                {static_cast<std::uint32_t>(r), y, std::min(rects_[r].y1, y + kBandRows)});
    workers_.run(bandsOfRects_.size(), [&](std::size_t i) {
        const BandOfRect& b = bandsOfRects_[i];
        const PixelRect& r = rects_[b.rect];
        drawBand(b.y0, b.y1, r.x0, r.x1, pixels, pitchWords, background);
    });
}

void FrameRasterizer::draw(const DrawList& list, Color clear, std::uint8_t* pixels, int width, int height,
                           int pitch) {
    // The pitch is in bytes and has to hold a whole number of 32-bit pixels, because rows are
    // stepped in words from here on.
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 4 || pitch % 4 != 0) return;
    // Drawing over the buffer that drawChanges() remembers makes its tile numbers wrong, so they
    // are given up and the next call there draws everything.
    if (pixels == keptPixels_) forgetKept();
    const std::uint32_t background = finishPrepare(list, clear, width, height);
    rects_.assign(1, PixelRect{0, 0, width, height});
    ++framesCounted_;
    pixelsShown_ += static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    drawRects(reinterpret_cast<std::uint32_t*>(pixels), pitch / 4, background);
}

// Gives each tile a number built from all that is drawn over it. Two frames with the same number
// for a tile are taken to show the same there.
void FrameRasterizer::hashTiles(int width, int height, std::uint32_t background) {
    const int across = (width + kTileSize - 1) / kTileSize, down = (height + kTileSize - 1) / kTileSize;
    // Each tile starts from the background, so another clear colour changes them all. The extra
    // bit keeps the start from being 0.
    tiles_.assign(static_cast<std::size_t>(across) * static_cast<std::size_t>(down),
                  mix64(background | std::uint64_t{1} << 32));
    auto over = [&](int x0, int y0, int x1, int y1, std::uint64_t h) {
        // Both ends are tiles to include, the last being the one that holds pixel x1 - 1. The
        // division is right only for positions of 0 and up, which clipping to the frame ensures.
        const int i0 = x0 / kTileSize, i1 = (x1 - 1) / kTileSize;
        const int j0 = y0 / kTileSize, j1 = (y1 - 1) / kTileSize;
        for (int j = j0; j <= j1; ++j) {
            std::uint64_t* row =
                tiles_.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(across);
            // The number so far goes into the next one, so two pieces changing places give another
            // result.
            for (int i = i0; i <= i1; ++i)
                row[i] = mix64(row[i] ^ h) + 0x9e3779b97f4a7c15ull;
        }
    };
    for (const Piece& p : pieces_) {
        if (p.quiet) continue;
        // A turned sprite is entered once with the box of its whole copy, so it touches the same
        // tiles whether it came as two triangles or as one copy.
        if (p.look) {
            if (p.lx0 < p.lx1 && p.ly0 < p.ly1) over(p.lx0, p.ly0, p.lx1, p.ly1, p.look);
            continue;
        }
        if (p.x0 >= p.x1 || p.y0 >= p.y1) continue;
        Hasher h;
        // Sampled as its copy would be, or from the copy: the same pixels.
        h.add(static_cast<int>(p.kind == Piece::Kind::Resample ? Piece::Kind::Copy : p.kind));
        for (const int v : {p.x0, p.y0, p.x1, p.y1, p.ox, p.oy, p.tx, p.ty, p.stepX, p.stepY})
            h.add(v);
        // The texture enters by its number and not its texels, so new pixels are noticed only
        // under a new id.
        h.add(p.texture ? p.texture->ident : 0);
        h.add(p.resampled ? p.resampled->image.ident : 0);
        h.add(static_cast<std::uint64_t>(p.colour));
        h.add(static_cast<std::uint64_t>(p.tint.r) | static_cast<std::uint64_t>(p.tint.g) << 16 |
              static_cast<std::uint64_t>(p.tint.b) << 32 | static_cast<std::uint64_t>(p.tint.a) << 48);
        for (const float f : {p.uA, p.uB, p.vA, p.vB})
            h.add(f);
        if (p.kind == Piece::Kind::Triangle) {
            // The prepared numbers are entered, not the vertices. They are relative to the origin,
            // which is therefore added as well.
            const Triangle& t = triangleData_[p.triangle];
            h.add(t.ox);
            h.add(t.oy);
            for (int e = 0; e < 3; ++e) {
                h.add(t.a[e]);
                h.add(t.b[e]);
                h.add(t.c[e]);
                h.add(t.counts[e]);
                h.add(t.u[e]);
                h.add(t.v[e]);
            }
            h.add(t.smooth);
            // Only what the drawing reads: the colour planes when the corners differ, otherwise
            // the flat colour and the tint.
            if (t.smooth) {
                for (const auto& plane : t.colour)
                    for (const float f : plane)
                        h.add(f);
            } else {
                h.add(static_cast<std::uint64_t>(t.flat));
                h.add(static_cast<std::uint64_t>(t.tint.r) | static_cast<std::uint64_t>(t.tint.g) << 16 |
                      static_cast<std::uint64_t>(t.tint.b) << 32 |
                      static_cast<std::uint64_t>(t.tint.a) << 48);
            }
        }
        over(p.x0, p.y0, p.x1, p.y1, h.h);
    }
}

const std::vector<FrameRasterizer::PixelRect>& FrameRasterizer::drawChanges(const DrawList& list, Color clear,
                                                                            std::uint8_t* pixels, int width,
                                                                            int height, int pitch) {
    // The returned reference is to a member, good until the next draw. It stays empty for a
    // refused buffer as well as for a frame without changes.
    rects_.clear();
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 4 || pitch % 4 != 0) return rects_;
    const std::uint32_t background = finishPrepare(list, clear, width, height);
    hashTiles(width, height, background);
    ++framesCounted_;
    pixelsShown_ += static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // The old numbers apply only to the same memory laid out the same way. They also rely on the
    // pixels still being as the last call left them; with another buffer or size all tiles count
    // as changed.
    const bool kept = keptPixels_ == pixels && keptWidth_ == width && keptHeight_ == height &&
                      keptPitch_ == pitch && keptTiles_.size() == tiles_.size();
    const int across = (width + kTileSize - 1) / kTileSize, down = (height + kTileSize - 1) / kTileSize;
    // Runs of changed tiles along each row; a run under one of the same columns in the row
    // above makes that rectangle taller.
    openAbove_.clear();
    for (int j = 0; j < down; ++j) {
        // Holds the rectangles that reach into this row of tiles, by their place in rects_; after
        // the row it becomes `openAbove_` for the next.
        openHere_.clear();
        const std::size_t base = static_cast<std::size_t>(j) * static_cast<std::size_t>(across);
        auto changed = [&](int i) {
            const std::size_t t = base + static_cast<std::size_t>(i);
            return !kept || tiles_[t] != keptTiles_[t];
        };
        for (int i = 0; i < across;) {
            if (!changed(i)) {
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < across && changed(end))
                ++end;
            // The last column and row of tiles may stick out of the frame, so the ends are cut to
            // its size.
            const PixelRect r{i * kTileSize, j * kTileSize, std::min(width, end * kTileSize),
                              std::min(height, (j + 1) * kTileSize)};
            // Starting at the size of rects_ stands for none found. Columns 2 and 3 changed in two
            // rows running make one rectangle two tiles high, while a run of another width starts
            // a new one.
            std::size_t at = rects_.size();
            for (const std::size_t k : openAbove_)
                if (rects_[k].x0 == r.x0 && rects_[k].x1 == r.x1) at = k;
            if (at == rects_.size())
                rects_.push_back(r);
            else
                rects_[at].y1 = r.y1;
            openHere_.push_back(at);
            i = end;
        }
        std::swap(openAbove_, openHere_);
    }
    drawRects(reinterpret_cast<std::uint32_t*>(pixels), pitch / 4, background);
    // Swapped, not copied, so both arrays keep their memory. The numbers now describe what the
    // buffer holds.
    std::swap(keptTiles_, tiles_);
    keptPixels_ = pixels;
    keptWidth_ = width, keptHeight_ = height, keptPitch_ = pitch;
    return rects_;
}

// Pixels are counted once for each piece hidden there, and once more for the background, so the
// total can be larger than the frame.
std::uint64_t FrameRasterizer::pixelsHiddenLastFrame() const {
    return hidden_.load(std::memory_order_relaxed);
}

// Counts the texels held here at 4 bytes each. Textures read in place add nothing, as their memory
// belongs to the texture.
std::size_t FrameRasterizer::bytesKept() const {
    std::size_t texels = 0;
    for (const auto& [id, t] : textures_)
        texels += t.texels.size();
    for (const auto& [key, entry] : scaled_)
        texels += entry->image.texels.size();
    for (const auto& [key, entry] : turned_)
        texels += entry->image.texels.size();
    return texels * 4;
}

void FrameRasterizer::draw(const DrawList& list, Color clear, PixelBuffer& target) {
    draw(list, clear, target.data(), target.width(), target.height(), target.pitch());
}

} // namespace woolly
