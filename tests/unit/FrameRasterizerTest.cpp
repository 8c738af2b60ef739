// The frame drawer's fast paths (whole-pixel copies, resampled copies, triangles filled by
// rows, bands on several threads) against a plain reference that tests every pixel centre
// against every triangle and samples the texture in floating point.
#include "platform/render/FrameRasterizer.h"

#include "platform/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace woolly {
namespace {

// The canvas is 1920 by 1080 units with y upwards, and the frame's rows run downwards, so a canvas
// height y lands on row (1080 - y) * kScale: 540 becomes 135.
constexpr int kW = 480, kH = 270; // a quarter of the canvas: 4 canvas units a pixel
constexpr float kScale = 0.25f;

// Art with a bit of everything: a colour ramp, soft alpha, a clear corner and a hard edge.
Texture testArt() {
    auto img = PixelBuffer::make(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            std::uint8_t* p = img->pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 10);
            p[1] = static_cast<std::uint8_t>(255 - y * 12);
            p[2] = static_cast<std::uint8_t>((x * y * 7) % 256);
            // The corner where x + y < 6 is clear, columns 19 to 23 are solid, and between them
            // alpha climbs with x up to 204 at column 18. Row 0 therefore jumps from 0 at x = 5 to
            // 108 at x = 6, a sharp step for the resampling to get right.
            p[3] = x + y < 6 ? 0 : (x > 18 ? 255 : static_cast<std::uint8_t>(60 + x * 8));
        }
    return img;
}

// Channels run from 0 to 1 with the colour already multiplied by alpha, which lets texels be
// averaged and blended without dividing by alpha again.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Premultiplied texel, the edges repeated outwards.
Rgba texel(const PixelBuffer& t, int x, int y) {
    // bilinear asks for column -1 at the left edge and column width at the right one; clamping
    // turns both into the nearest real texel.
    x = std::clamp(x, 0, t.width() - 1);
    y = std::clamp(y, 0, t.height() - 1);
    const std::uint8_t* p = t.pixel(x, y);
    // Multiplying before the filter keeps the colour stored under clear texels from bleeding into
    // their neighbours.
    const float a = p[3] / 255.0f;
    return {p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a};
}

Rgba bilinear(const PixelBuffer& t, float u, float v) {
    // Taking off half a texel puts texel centres on whole numbers: u = 0.5 on a 24-wide texture
    // gives 11.5, an even mix of columns 11 and 12.
    const float x = u * static_cast<float>(t.width()) - 0.5f, y = v * static_cast<float>(t.height()) - 0.5f;
    // floor, not a plain cast: at u = 0, x is -0.5 and must give column -1 with fraction 0.5. A
    // cast would give column 0 with fraction -0.5 and extrapolate.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const Rgba q[4] = {texel(t, ix, iy), texel(t, ix + 1, iy), texel(t, ix, iy + 1),
                       texel(t, ix + 1, iy + 1)};
    auto lerp = [&](float Rgba::*c) {
        const float top = q[0].*c + (q[1].*c - q[0].*c) * fx;
        const float bottom = q[2].*c + (q[3].*c - q[2].*c) * fx;
        return top + (bottom - top) * fy;
    };
    return {lerp(&Rgba::r), lerp(&Rgba::g), lerp(&Rgba::b), lerp(&Rgba::a)};
}

// Every pixel centre against every triangle, in list order; an edge pixel belongs to the
// triangle on its right or below.
std::vector<Rgba> reference(const DrawList& list, Color clear) {
    std::vector<Rgba> out(static_cast<std::size_t>(kW) * kH, Rgba{clear.r, clear.g, clear.b, 1});
    for (const DrawCommand& c : list.commands()) {
        // The k + 2 bound ignores a trailing group of fewer than three indices.
        for (std::size_t k = 0; k + 2 < c.indices.size(); k += 3) {
            const DrawVertex* v[3] = {&c.vertices[static_cast<std::size_t>(c.indices[k])],
                                      &c.vertices[static_cast<std::size_t>(c.indices[k + 1])],
                                      &c.vertices[static_cast<std::size_t>(c.indices[k + 2])]};
            double px[3], py[3];
            for (int i = 0; i < 3; ++i)
                px[i] = v[i]->position.x * kScale, py[i] = (1080.0 - v[i]->position.y) * kScale;
            // Twice the signed area, positive when the corners run clockwise on screen, rows going
            // down. Zero means a degenerate triangle, skipped before its area is used as a
            // divisor.
            double area = (px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0]);
            if (area == 0) continue;
            if (area < 0) {
                // Reversing the corner order makes the area positive, so one inside test serves
                // both windings. Vertices and positions must be swapped together, or the weights
                // would pick up the wrong corner's colour and uv.
                std::swap(v[1], v[2]), std::swap(px[1], px[2]), std::swap(py[1], py[2]);
                area = -area;
            }
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const double cx = x + 0.5, cy = y + 0.5;
                    // The clip's upper side y1 becomes its first row. For the clip {400, 300, 700,
                    // 560} used below the bounds are 100 to 175 across and 130 to 195 down, so
                    // centres keep columns 100 to 174 and rows 130 to 194.
                    if (c.clipped && (cx < c.clip.x0 * kScale || cx > c.clip.x1 * kScale ||
                                      cy < (1080 - c.clip.y1) * kScale || cy > (1080 - c.clip.y0) * kScale))
                        continue;
                    double w[3];
                    bool in = true;
                    for (int e = 0; e < 3; ++e) {
                        const int a = e, b = (e + 1) % 3;
                        const double dx = px[b] - px[a], dy = py[b] - py[a];
                        // Twice the signed area of the triangle made by this edge and the pixel
                        // centre, negative when the centre is outside. The three values add up to
                        // area, so the weights add up to 1.
                        const double f = dx * (cy - py[a]) - dy * (cx - px[a]);
                        // With the winding fixed, a left edge runs up the screen (dy < 0) and a
                        // flat top edge runs right. Two triangles sharing an edge walk it in
                        // opposite directions, so a centre exactly on it is drawn by one of them:
                        // no gap, and no double blend where alpha is below 1.
                        const bool topOrLeft = dy < 0 || (dy == 0 && dx > 0);
                        if (f < 0 || (f == 0 && !topOrLeft)) in = false;
                        w[(e + 2) % 3] = f / area; // the weight of the corner opposite the edge
                    }
                    if (!in) continue;
                    Color col{0, 0, 0, 0};
                    float u = 0, vv = 0;
                    for (int i = 0; i < 3; ++i) {
                        const float wi = static_cast<float>(w[i]);
                        // Each corner's colour is multiplied by its alpha before weighting, so a
                        // faint corner adds little colour. The raw triangles case, with corner
                        // alphas of 1, 0.5 and 0.8, depends on this order.
                        col.r += v[i]->color.r * v[i]->color.a * wi;
                        col.g += v[i]->color.g * v[i]->color.a * wi;
                        col.b += v[i]->color.b * v[i]->color.a * wi;
                        col.a += v[i]->color.a * wi;
                        u += v[i]->uv.x * wi;
                        vv += v[i]->uv.y * wi;
                    }
                    Rgba s{col.r, col.g, col.b, col.a};
                    if (c.texture) {
                        const Rgba t = bilinear(*c.texture, u, vv);
                        // Both factors are premultiplied, so their product is too: texture alpha
                        // 0.5 under tint alpha 0.6 gives 0.3.
                        s = {t.r * col.r, t.g * col.g, t.b * col.b, t.a * col.a};
                    }
                    Rgba& d = out[static_cast<std::size_t>(y) * kW + x];
                    // Premultiplied source-over: the source is added whole and what lies below
                    // keeps 1 - s.a. The result depends on drawing order, so commands must be
                    // walked in list order.
                    d = {s.r + d.r * (1 - s.a), s.g + d.g * (1 - s.a), s.b + d.b * (1 - s.a), 1};
                }
        }
    }
    return out;
}

// How many pixels of the fast frame are more than `tolerance` (0..255) from the reference,
// naming the first.
int differences(const PixelBuffer& fast, const std::vector<Rgba>& ref, int tolerance, std::string* first) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* p = fast.pixel(x, y);
            const Rgba& r = ref[static_cast<std::size_t>(y) * kW + x];
            const float want[3] = {r.r * 255, r.g * 255, r.b * 255};
            // The frame must come out opaque, so an alpha other than 255 counts as a difference
            // whatever the colours are.
            bool off = p[3] != 255;
            for (int k = 0; k < 3; ++k)
                off = off || std::fabs(static_cast<float>(p[k]) - want[k]) > static_cast<float>(tolerance);
            // The increment runs only for a pixel that is off, and its old value is 0 just once,
            // so the text describes the first such pixel. With no differences, *first is left as
            // it was.
            if (off && n++ == 0)
                *first = std::to_string(x) + "," + std::to_string(y) + ": got " + std::to_string(p[0]) + " " +
                         std::to_string(p[1]) + " " + std::to_string(p[2]) + ", want " +
                         std::to_string(want[0]) + " " + std::to_string(want[1]) + " " +
                         std::to_string(want[2]);
        }
    return n;
}

// A quad in canvas units: centre, size, turn (degrees), the part of the texture shown.
void quad(DrawList& list, Texture tex, Vec2 centre, Vec2 size, float degrees, Color tint,
          const DrawClip* clip = nullptr, bool mirrored = false) {
    // Canvas y points up, so a positive angle turns the quad anticlockwise on screen.
    const float rad = degrees * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    const Vec2 h{size.x / 2, size.y / 2};
    // Lower left, lower right, upper right, upper left: addQuad gets the corners in this order.
    const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {centre.x + local[i].x * cs - local[i].y * sn,
                      centre.y + local[i].x * sn + local[i].y * cs};
    // Swapping left and right in both pairs flips the picture and also reverses the winding, so
    // the mirrored case covers the opposite orientation as well.
    if (mirrored) {
        std::swap(corners[0], corners[1]);
        std::swap(corners[2], corners[3]);
    }
    list.addQuad(DrawSpace::Screen, 0, 0, std::move(tex), corners, tint, clip);
}

struct Case {
    const char* name;
    std::function<void(DrawList&, const Texture&)> build;
    int slack; // pixels allowed past the tolerance (sampling positions along turned edges)
};

TEST(FrameRasterizer, MatchesThePlainReference) {
    const Texture art = testArt();
    // Static storage lets the captureless lambda below take its address.
    static const DrawClip clip{400, 300, 700, 560};
    const Case cases[] = {
        {"upright at raster size",
         [](DrawList& l, const Texture& t) {
             // 96 by 64 units are 24 by 16 pixels, the art's own size, and the left edge falls on
             // column 120 - 12 = 108 exactly, so texels and pixels line up one to one.
             quad(l, t, {480, 540}, {96, 64}, 0, {1, 1, 1, 1});
         },
         0},
        {"mirrored",
         [](DrawList& l, const Texture& t) {
             quad(l, t, {480, 540}, {96, 64}, 0, {1, 1, 1, 1}, nullptr, true);
         },
         0},
        {"scaled up and down",
         [](DrawList& l, const Texture& t) {
             // 72 by 40 pixels, three times the art across and 2.5 times down; the next quad
             // shrinks it to 14 by 10.
             quad(l, t, {600, 500}, {288, 160}, 0, {1, 1, 1, 1});
             quad(l, t, {1200, 300}, {56, 40}, 0, {1, 1, 1, 1});
         },
         0},
        {"tinted with alpha, overlapping",
         [](DrawList& l, const Texture& t) {
             quad(l, t, {600, 500}, {192, 128}, 0, {0.8f, 0.5f, 1, 0.6f});
             quad(l, t, {660, 540}, {192, 128}, 0, {1, 0.2f, 0.3f, 0.75f});
         },
         0},
        {"clipped",
         [](DrawList& l, const Texture& t) {
             // The quad covers columns 92 to 188 and rows 118 to 182, so the clip cuts its left,
             // right and top, while its bottom ends inside the clip.
             quad(l, t, {560, 480}, {384, 256}, 0, {1, 1, 1, 1}, &clip);
         },
         0},
        {"turned sprite",
         [](DrawList& l, const Texture& t) {
             quad(l, t, {900, 500}, {300, 200}, 30, {1, 1, 1, 0.9f});
         },
         8},
        {"the same turned sprite twice, whole pixels apart",
         [](DrawList& l, const Texture& t) {
             quad(l, t, {501, 499}, {200, 120}, -20, {1, 1, 1, 1});
             // 800 units right and 200 up from the first, which is 200 and 50 pixels. Both
             // therefore sit at the same fraction of a pixel, and only the tint differs.
             quad(l, t, {1301, 699}, {200, 120}, -20, {1, 0.5f, 1, 1});
         },
         8},
        {"shown far larger than the frame: its copy made in tiles, those on the frame",
         [](DrawList& l, const Texture& t) {
             // 2250 by 1100 pixels on a 480 by 270 frame, so most of the quad lies outside.
             quad(l, t, {1300, 700}, {9000, 4400}, 0, {1, 0.9f, 1, 0.8f});
         },
         0},
        {"raw triangles, coloured corners",
         [](DrawList& l, const Texture&) {
             const DrawVertex v[4] = {{{100, 100}, {}, {1, 0, 0, 1}},
                                      {{900, 180}, {}, {0, 1, 0, 0.5f}},
                                      {{500, 950}, {}, {0, 0, 1, 0.8f}},
                                      {{1700, 1000}, {}, {1, 1, 0, 1}}};
             // The two triangles share the edge between corners 1 and 2, both half transparent or
             // nearly so, where a gap or a double blend would show.
             const int idx[6] = {0, 1, 2, 1, 3, 2};
             l.addTriangles(DrawSpace::Screen, 0, 0, nullptr, v, idx);
         },
         0},
        {"plain quads with alpha",
         [](DrawList& l, const Texture&) {
             quad(l, nullptr, {960, 540}, {800, 400}, 0, {0.2f, 0.4f, 0.9f, 0.5f});
             quad(l, nullptr, {700, 400}, {400, 400}, 0, {1, 1, 1, 1});
         },
         0},
    };
    for (const Case& c : cases) {
        DrawList list;
        c.build(list, art);
        // Sorted before either drawer sees it, so that both blend the overlaps in the same order.
        list.sort();
        const Color clear{0.3f, 0.6f, 0.5f, 1};
        // A new rasterizer for each case, so no copy kept from one case can affect the next.
        FrameRasterizer fast(3);
        auto img = PixelBuffer::make(kW, kH);
        fast.draw(list, clear, *img);
        std::string first;
        const int off = differences(*img, reference(list, clear), 4, &first);
        EXPECT_LE(off, c.slack) << c.name << ": " << off << " pixels differ, first " << first;
    }
}

// The same frame whatever the number of threads, and the same again when drawn from the
// copies kept from earlier frames.
TEST(FrameRasterizer, SameFrameOnAnyThreadCountAndFromKeptCopies) {
    const Texture art = testArt();
    DrawList list;
    for (int i = 0; i < 40; ++i) {
        const float x = 60.0f + static_cast<float>(i % 8) * 230.0f,
                    y = 100.0f + static_cast<float>(i / 8) * 210.0f;
        // Even sprites stay upright and odd ones turn, by 47 degrees for i = 1 and 141 % 90 = 51
        // for i = 3. Width repeats every 3 and height every 5, which gives 15 different sizes.
        quad(list, art, {x, y},
             {96.0f + static_cast<float>(i % 3) * 37.3f, 64.0f + static_cast<float>(i % 5) * 11.1f},
             static_cast<float>((i * 47) % 90) * (i % 2 ? 1.0f : 0.0f),
             {1, 1 - 0.02f * static_cast<float>(i), 1, 0.9f});
    }
    // Turned ones cut by the screen's edges, and one shown twice a whole number of pixels apart.
    quad(list, art, {10, 500}, {200, 140}, 25, {1, 1, 1, 1});
    quad(list, art, {1000, 1070}, {200, 140}, -40, {1, 1, 1, 1});
    quad(list, art, {1500, 200}, {150, 90}, 60, {1, 1, 1, 1});
    // 400 units above the one before, exactly 100 pixels, with another tint.
    quad(list, art, {1500, 600}, {150, 90}, 60, {0.5f, 1, 1, 0.7f});
    list.sort();
    auto draw = [&](FrameRasterizer& r) {
        auto img = PixelBuffer::make(kW, kH);
        r.draw(list, {0, 0, 0, 1}, *img);
        // The bytes are copied out, alpha included, so frames are compared exactly and without a
        // tolerance.
        return std::vector<std::uint8_t>(img->data(), img->data() + kW * kH * 4);
    };
    FrameRasterizer one(1), five(5);
    const auto first = draw(one);
    // Read before the next draw on this rasterizer, as the count covers its latest frame only.
    const std::size_t firstTriangles = one.trianglesLastFrame();
    EXPECT_EQ(draw(five), first);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(draw(one), first) << "frame " << frame;
    // By now the turned sprites come from their kept copies.
    EXPECT_LT(one.trianglesLastFrame(), firstTriangles);
}

} // namespace
} // namespace woolly

namespace woolly {
namespace {

// A resampled copy is made when the same size is shown again, and one far larger than the
// frame keeps only the tiles the frame shows.
TEST(FrameRasterizer, AHugeCopyKeepsOnlyWhatTheFrameShows) {
    DrawList list;
    quad(list, testArt(), {960, 540}, {16000, 8000}, 0, {1, 1, 1, 1}); // 4000 x 2000 pixels
    list.sort();
    FrameRasterizer r(2);
    auto img = PixelBuffer::make(kW, kH);
    r.draw(list, {0, 0, 0, 1}, *img);
    // Taken after one frame as the base for the later sums. The art needs 24 * 16 * 4 = 1536
    // bytes, within the 4096 allowed.
    const std::size_t art = r.bytesKept(); // the art's own premultiplied copy
    EXPECT_LT(art, 4096u) << "shown once: sampled as drawn, no copy of it";
    r.draw(list, {0, 0, 0, 1}, *img);
    // 32,000,000 bytes for the full copy. What is kept must exceed one frame, 518,400 bytes,
    // because the quad covers all of it, yet stay below an eighth of the whole, 4,000,000.
    const std::size_t whole = std::size_t{4000} * 2000 * 4;
    EXPECT_GT(r.bytesKept() - art, std::size_t{kW} * kH * 4);
    EXPECT_LT(r.bytesKept() - art, whole / 8);
}

} // namespace
} // namespace woolly

namespace woolly {
namespace {

// A scene of a few things to draw, changed step by step the way frames of the game change.
struct Scene {
    Texture art = testArt();
    Texture label = testArt(); // stands in for a text: changed by a new buffer
    Vec2 walker{500, 500};
    Color tint{1, 1, 1, 1};
    Color clear{0.3f, 0.6f, 0.5f, 1};
    bool coin = true, spark = false;
    float turn = 30;
    DrawList list() const {
        DrawList l;
        quad(l, nullptr, {960, 540}, {1900, 1000}, 0, {0.9f, 0.9f, 0.8f, 0.4f}); // over everything
        quad(l, art, walker, {96, 64}, 0, {1, 1, 1, 1});
        quad(l, art, {1400, 300}, {288, 160}, 0, tint);
        quad(l, art, {900, 800}, {300, 200}, turn, {1, 1, 1, 0.9f});
        if (coin) quad(l, art, {1700, 900}, {56, 40}, 0, {1, 1, 1, 1});
        if (spark) {
            const DrawVertex v[3] = {{{200, 100}, {}, {1, 0, 0, 1}},
                                     {{400, 180}, {}, {0, 1, 0, 0.5f}},
                                     {{300, 300}, {}, {0, 0, 1, 0.8f}}};
            const int idx[3] = {0, 1, 2};
            l.addTriangles(DrawSpace::Screen, 0, 0, nullptr, v, idx);
        }
        quad(l, label, {300, 950}, {192, 128}, 0, {1, 1, 1, 1});
        l.sort();
        return l;
    }
};

std::size_t areaOf(const std::vector<FrameRasterizer::PixelRect>& rects) {
    std::size_t a = 0;
    for (const auto& r : rects)
        a += static_cast<std::size_t>(r.x1 - r.x0) * static_cast<std::size_t>(r.y1 - r.y0);
    return a;
}

// Frame after frame into the same memory, only changed tiles drawn: each frame comes out
// byte for byte as a whole frame drawn afresh, and what is drawn is what changed.
TEST(FrameRasterizer, DrawsOnlyTheChangedTilesAndGetsTheWholeFrame) {
    constexpr int kWidth = 1920, kHeight = 1080; // tiles cut at the bottom edge (1080 = 16.9 tiles)
    const std::size_t all = std::size_t{kWidth} * kHeight;
    struct Step {
        const char* name;
        std::function<void(Scene&)> change;
        std::size_t mostArea; // pixels redrawn at most (all: the whole frame)
        std::size_t leastArea;
    };
    const std::size_t tile = FrameRasterizer::kTileSize * FrameRasterizer::kTileSize;
    const Step steps[] = {
        {"the first frame", [](Scene&) {}, all, all},
        {"nothing changed", [](Scene&) {}, 0, 0},
        {"a sprite moved a pixel", [](Scene& s) { s.walker.x += 4; }, 9 * tile, 1},
        {"a sprite moved far",
         [](Scene& s) {
             s.walker = {1000, 200};
         },
         18 * tile, 1},
        {"a tint changed",
         [](Scene& s) {
             s.tint = {1, 0.5f, 0.5f, 0.8f};
         },
         24 * tile, 1},
        {"a turned sprite turned", [](Scene& s) { s.turn = 31; }, 60 * tile, 1},
        {"a sprite vanished", [](Scene& s) { s.coin = false; }, 4 * tile, 1},
        {"a sprite appeared", [](Scene& s) { s.coin = true; }, 4 * tile, 1},
        {"particles appeared", [](Scene& s) { s.spark = true; }, 16 * tile, 1},
        {"a text changed: a new buffer in the same place", [](Scene& s) { s.label = testArt(); }, 12 * tile,
         1},
        {"nothing changed again", [](Scene&) {}, 0, 0},
        {"the background changed",
         [](Scene& s) {
             s.clear = {0.2f, 0.2f, 0.2f, 1};
         },
         all, all},
    };
    Scene scene;
    FrameRasterizer tracked(3), whole(2);
    auto kept = PixelBuffer::make(kWidth, kHeight);
    auto fresh = PixelBuffer::make(kWidth, kHeight);
    for (const Step& step : steps) {
        step.change(scene);
        const DrawList list = scene.list();
        const auto& rects =
            tracked.drawChanges(list, scene.clear, kept->data(), kWidth, kHeight, kept->pitch());
        const std::size_t area = areaOf(rects);
        EXPECT_LE(area, step.mostArea) << step.name;
        EXPECT_GE(area, step.leastArea) << step.name;
        for (const auto& r : rects)
            EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= kWidth && r.y1 <= kHeight && r.x0 < r.x1 &&
                        r.y0 < r.y1)
                << step.name;
        whole.draw(list, scene.clear, *fresh);
        EXPECT_TRUE(std::equal(kept->data(), kept->data() + all * 4, fresh->data())) << step.name;
    }
}

// Memory that may not hold the last frame is drawn whole: another size, another place, or
// told so.
TEST(FrameRasterizer, DrawsEverythingWhenTheMemoryIsNotTheLastFrame) {
    Scene scene;
    const DrawList list = scene.list();
    FrameRasterizer r(2);
    auto a = PixelBuffer::make(kW, kH), b = PixelBuffer::make(kW, kH),
         small = PixelBuffer::make(kW / 2, kH / 2);
    const std::size_t all = std::size_t{kW} * kH;
    EXPECT_EQ(areaOf(r.drawChanges(list, scene.clear, a->data(), kW, kH, a->pitch())), all);
    EXPECT_EQ(areaOf(r.drawChanges(list, scene.clear, a->data(), kW, kH, a->pitch())), 0u);
    EXPECT_EQ(areaOf(r.drawChanges(list, scene.clear, b->data(), kW, kH, b->pitch())), all)
        << "another place";
    EXPECT_EQ(areaOf(r.drawChanges(list, scene.clear, small->data(), kW / 2, kH / 2, small->pitch())),
              all / 4)
        << "another size";
    EXPECT_EQ(areaOf(r.drawChanges(list, scene.clear, b->data(), kW, kH, b->pitch())), all);
    r.forgetKept();
    EXPECT_EQ(areaOf(r.drawChanges(list, scene.clear, b->data(), kW, kH, b->pitch())), all) << "forgotten";
    r.draw(list, scene.clear, *b); // a whole frame drawn over the kept one
    EXPECT_EQ(areaOf(r.drawChanges(list, scene.clear, b->data(), kW, kH, b->pitch())), all) << "drawn whole";
}

// A sliced image as the UI lays one out: nine pieces on a grid of 16 shared corners, the
// corners keeping the texture's border, the middle stretched; scaled about `centre` as a
// pop-up is while it pops in. `border` is in texels, one texel a pixel at scale 1.
void slicedImage(DrawList& list, const Texture& tex, Vec2 centre, Vec2 pixels, float scale, int border) {
    const float w = pixels.x / kScale, h = pixels.y / kScale, b = static_cast<float>(border) / kScale;
    const float xs[4] = {0, b, w - b, w}, ys[4] = {0, b, h - b, h};
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    const float us[4] = {0, static_cast<float>(border) / tw, 1 - static_cast<float>(border) / tw, 1};
    const float vs[4] = {1, 1 - static_cast<float>(border) / th, static_cast<float>(border) / th, 0};
    std::vector<DrawVertex> v;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            v.push_back({{centre.x + (xs[i] - w / 2) * scale, centre.y + (ys[j] - h / 2) * scale},
                         {us[i], vs[j]},
                         {1, 1, 1, 1}});
    std::vector<int> idx;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int a = j * 4 + i;
            idx.insert(idx.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
        }
    list.addTriangles(DrawSpace::Screen, 0, 0, tex, v, idx);
}

// The pieces of a sliced image meet edge to edge at every scale and place, also a little off
// the raster's size, where its corners could be copied texel for pixel: no pixel inside it
// shows what lies under it.
TEST(FrameRasterizer, TheSlicesOfAnImageMeetWithoutAGapAtAnyScale) {
    auto opaque = PixelBuffer::make(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            std::uint8_t* p = opaque->pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 10), p[1] = static_cast<std::uint8_t>(255 - y * 12);
            p[2] = static_cast<std::uint8_t>(x * y % 200), p[3] = 255;
        }
    const Texture art = opaque;
    struct Shape {
        const char* name;
        Vec2 pixels; // shown at scale 1
    };
    const Shape shapes[] = {{"at the texture's own size", {24, 16}}, {"stretched", {61, 37}}};
    const float scales[] = {0.93f, 0.97f, 0.985f, 0.995f, 1.0f, 1.012f, 1.03f, 1.06f};
    const float offsets[] = {0, 0.3f, 0.55f, 0.8f}; // of a pixel, the centre off the grid
    const Color clear{1, 0, 1, 1};                  // a colour the art never has
    FrameRasterizer r(2);
    auto img = PixelBuffer::make(kW, kH);
    for (const Shape& shape : shapes)
        for (const float scale : scales)
            for (const float off : offsets) {
                const Vec2 centre{(200.0f + off) / kScale, 1080.0f - (120.0f + off * 0.7f) / kScale};
                DrawList list;
                slicedImage(list, art, centre, shape.pixels, scale, 5);
                list.sort();
                // Twice: the second draw comes from the copies made for what was shown before.
                for (int pass = 0; pass < 2; ++pass) {
                    r.draw(list, clear, *img);
                    const float hw = shape.pixels.x * scale / 2, hh = shape.pixels.y * scale / 2;
                    const float cx = 200.0f + off, cy = 120.0f + off * 0.7f;
                    int holes = 0;
                    std::string first;
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x) {
                            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                            if (std::fabs(px - cx) > hw - 0.01f || std::fabs(py - cy) > hh - 0.01f) continue;
                            const std::uint8_t* p = img->pixel(x, y);
                            if (p[0] == 255 && p[1] == 0 && p[2] == 255 && holes++ == 0)
                                first = std::to_string(x) + "," + std::to_string(y);
                        }
                    EXPECT_EQ(holes, 0)
                        << shape.name << ", scale " << scale << ", " << off << " of a pixel off, draw "
                        << pass + 1 << ": " << holes << " pixels show the background, first at " << first;
                }
            }
}

} // namespace
} // namespace woolly

namespace woolly {
namespace {

// Opaque art, large enough for its runs to be looked for: a ramp, opaque but for soft left and
// right edges and a clear slit `slit` texels wide through the middle of every row.
Texture opaqueArt(int slit) {
    auto img = PixelBuffer::make(96, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 96; ++x) {
            std::uint8_t* p = img->pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 2);
            p[1] = static_cast<std::uint8_t>(200 - y * 3);
            p[2] = static_cast<std::uint8_t>((x * y) % 251);
            p[3] = x < 4 || x >= 90 ? static_cast<std::uint8_t>(20 + 30 * (x % 6)) : 255;
            if (x >= 30 && x < 30 + slit) p[3] = 0;
        }
    return img;
}

// Leaving out what opaque pieces cover and the clear runs of art must give the frame the plain
// painter's order gives, byte for byte, whatever covers what; and where something opaque is on
// top, less is drawn.
TEST(FrameRasterizer, WhatOpaqueArtCoversIsLeftOutWithTheSamePixels) {
    const Texture art = testArt(), solid = opaqueArt(0), holed = opaqueArt(4), gapped = opaqueArt(40);
    // 96 x 40 texels at a quarter of the canvas: 384 x 160 canvas units shows them texel for
    // pixel.
    const Vec2 atSize{384, 160};
    const DrawClip clip{700, 300, 1000, 700};
    struct HideCase {
        const char* name;
        std::function<void(DrawList&)> build;
        bool hides;
    };
    const HideCase cases[] = {
        {"opaque art over art, a turned sprite and a fill",
         [&](DrawList& l) {
             quad(l, art, {900, 500}, {600, 400}, 0, {1, 1, 1, 1});
             quad(l, art, {820, 540}, {300, 200}, 33, {1, 1, 1, 1});
             quad(l, nullptr, {1000, 480}, {500, 300}, 0, {0.2f, 0.4f, 0.9f, 0.5f});
             quad(l, solid, {902, 498}, atSize, 0, {1, 1, 1, 1});
         },
         true},
        {"tinted but still opaque",
         [&](DrawList& l) {
             quad(l, art, {900, 500}, {600, 400}, 0, {1, 1, 1, 1});
             quad(l, solid, {902, 498}, atSize, 0, {0.5f, 0.8f, 0.3f, 1});
         },
         true},
        {"a little see-through hides nothing",
         [&](DrawList& l) {
             quad(l, art, {900, 500}, {600, 400}, 0, {1, 1, 1, 1});
             quad(l, solid, {902, 498}, atSize, 0, {1, 1, 1, 0.99f});
         },
         false},
        {"mirrored, half off the frame's left edge",
         [&](DrawList& l) {
             quad(l, art, {120, 500}, {600, 400}, 0, {1, 1, 1, 1});
             quad(l, solid, {60, 498}, atSize, 0, {1, 1, 1, 1}, nullptr, true);
             quad(l, solid, {902, 498}, atSize, 0, {1, 1, 1, 1}, nullptr, true);
         },
         true},
        {"a clear slit through every row shows what is under it",
         [&](DrawList& l) {
             quad(l, art, {900, 500}, {600, 400}, 0, {1, 1, 1, 1});
             quad(l, nullptr, {900, 500}, {200, 200}, 0, {0.9f, 0.1f, 0.1f, 1});
             quad(l, holed, {902, 498}, atSize, 0, {1, 1, 1, 1});
         },
         true},
        {"a wide clear gap in every row, drawn both ways round",
         [&](DrawList& l) {
             quad(l, art, {900, 500}, {1200, 600}, 0, {1, 1, 1, 1});
             quad(l, gapped, {700, 498}, atSize, 0, {0.9f, 0.9f, 1, 1});
             quad(l, gapped, {1100, 520}, atSize, 0, {1, 1, 1, 1}, nullptr, true);
             quad(l, gapped, {1300, 560}, atSize, 0, {1, 1, 1, 0.6f}, nullptr, true);
         },
         true},
        {"the pieces of a sliced picture a little past their raster size show the edge beyond",
         [&](DrawList& l) {
             quad(l, art, {900, 500}, {1200, 600}, 0, {1, 1, 1, 1});
             // Two pieces of one command, each 96 texels shown 96.6 pixels wide.
             const float w = 96.6f / kScale, h = 160, x = 500, y = 400;
             const DrawVertex v[8] = {{{x, y}, {0, 1}},
                                      {{x + w, y}, {1, 1}},
                                      {{x + w, y + h}, {1, 0}},
                                      {{x, y + h}, {0, 0}},
                                      {{x + w, y}, {0, 1}},
                                      {{x + 2 * w, y}, {1, 1}},
                                      {{x + 2 * w, y + h}, {1, 0}},
                                      {{x + w, y + h}, {0, 0}}};
             const int ix[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
             l.addTriangles(DrawSpace::Screen, 0, 0, gapped, v, ix);
         },
         true},
        {"cut by a clip rectangle",
         [&](DrawList& l) {
             quad(l, art, {900, 500}, {600, 400}, 0, {1, 1, 1, 1});
             quad(l, solid, {902, 498}, atSize, 0, {1, 1, 1, 1}, &clip);
         },
         true},
        {"one opaque piece on another, each hiding part of the art",
         [&](DrawList& l) {
             quad(l, art, {900, 500}, {1200, 600}, 0, {1, 1, 1, 1});
             quad(l, solid, {700, 498}, atSize, 0, {1, 1, 1, 1});
             quad(l, holed, {1000, 520}, atSize, 0, {1, 1, 1, 1});
             quad(l, solid, {1250, 560}, atSize, 0, {1, 1, 1, 1});
         },
         true},
    };
    for (const HideCase& c : cases) {
        DrawList list;
        c.build(list);
        list.sort();
        auto frame = [&](bool hide) {
            FrameRasterizer r(3);
            r.setHideCovered(hide);
            auto img = PixelBuffer::make(kW, kH);
            r.draw(list, {0.1f, 0.7f, 0.3f, 1}, *img);
            return std::pair{std::vector<std::uint8_t>(img->data(), img->data() + kW * kH * 4),
                             r.pixelsHiddenLastFrame()};
        };
        const auto [plain, none] = frame(false);
        const auto [hidden, count] = frame(true);
        EXPECT_EQ(none, 0u) << c.name;
        EXPECT_TRUE(hidden == plain) << c.name;
        if (c.hides)
            EXPECT_GT(count, 0u) << c.name;
        else
            EXPECT_EQ(count, 0u) << c.name;
    }
}

// Frame after frame into the same memory, an opaque sprite moving over art: only its tiles
// are drawn, each frame as the plain painter's order draws it whole.
TEST(FrameRasterizer, ChangedTilesUnderAMovingOpaqueSpriteComeOutAsAWholeFrame) {
    const Texture art = testArt(), solid = opaqueArt(4);
    FrameRasterizer tracked(2), plain(2);
    plain.setHideCovered(false);
    auto kept = PixelBuffer::make(kW, kH), fresh = PixelBuffer::make(kW, kH);
    for (int frame = 0; frame < 6; ++frame) {
        DrawList list;
        quad(list, art, {900, 500}, {1400, 800}, 0, {1, 1, 1, 1});
        quad(list, solid, {500.0f + 52.0f * static_cast<float>(frame), 498}, {384, 160}, 0, {1, 1, 1, 1});
        quad(list, art, {700, 520}, {200, 100}, 0, {1, 1, 1, 0.8f});
        list.sort();
        tracked.drawChanges(list, {0, 0, 0, 1}, kept->data(), kW, kH, kept->pitch());
        plain.draw(list, {0, 0, 0, 1}, *fresh);
        EXPECT_TRUE(std::equal(kept->data(), kept->data() + kW * kH * 4, fresh->data())) << "frame " << frame;
    }
}

} // namespace
} // namespace woolly
