// The SVG sprite reader: each element kind, transforms, paths, gradients and the root's sprite
// attributes draw where they should; each thing it cannot draw is one line naming the file,
// the line and the element.
#include "platform/render/SvgReader.h"

#include <cmath>
#include <gtest/gtest.h>

namespace woolly {
namespace {

// A 10 x 10 unit sprite at 4 pixels a unit around `body`.
std::string doc(const std::string& body, const std::string& defs = "") {
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" data-ppu="4">)svg" +
           (defs.empty() ? "" : "<defs>" + defs + "</defs>") + body + "</svg>";
}

// Without a `problems` list the call also asserts that the reader reported nothing, so tests of
// good input need no check of their own. Tests that expect a complaint must pass a list, or the
// read itself fails them. The result may be null, which callers assert before using it.
std::shared_ptr<Sprite> read(const std::string& text, std::vector<std::string>* problems = nullptr) {
    std::vector<std::string> own;
    auto s = SvgReader::read(text, "Art", "Art.svg", problems ? *problems : own);
    if (!problems) {
        // gtest evaluates the streamed message only when the expectation fails, so `front()` is
        // not reached while the list is empty.
        EXPECT_TRUE(own.empty()) << own.front();
    }
    return s;
}

// The pixel at a point of the viewBox (y down): r, g, b, a.
const std::uint8_t* at(const PixelBuffer& img, float x, float y) {
    // The factor 4 is fixed here, so the image must be rasterized at 4 pixels a unit from a
    // viewBox starting at 0 0. The cast truncates: (3, 3.5) reads pixel (12, 14), and 9.9 reads
    // 39, the last one of a 40 pixel row.
    return img.pixel(static_cast<int>(x * 4), static_cast<int>(y * 4));
}

// A point of the viewBox and whether paint must lie there. Covered means alpha above 200 and
// uncovered means below 40. A half-covered edge pixel meets neither bound, so a probe belongs
// clearly on one side of an edge.
struct Probe {
    float x, y;
    bool covered;
};

// Each case draws one body and looks only at alpha, so the colours in the markup do not matter
// here beyond painting something. Every case must also read without a reported problem, which
// `read` checks.
TEST(SvgReader, EachElementAndTransformCoversItsPlace) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<Probe> probes;
    };
    // Probes come from working the geometry by hand. rotate(90 5 5) sends (x, y) to (10 - y, x),
    // so the rect over x 4 to 6, y 0 to 5 lands on x 5 to 10, y 4 to 6: (8, 5) is painted, (5, 2)
    // is not. The right-angled mitre is 1.41 stroke widths long, within SVG's default limit of 4
    // but past the 1.2 set in one case, which therefore gets the bevel.
    const Case cases[] = {
        {"rect",
         R"svg(<rect x="1" y="2" width="4" height="3"/>)svg",
         {{3, 3.5f, true}, {0.5f, 3, false}, {3, 5.5f, false}}},
        {"rounded rect",
         R"svg(<rect x="0" y="0" width="10" height="10" rx="4"/>)svg",
         {{0.3f, 0.3f, false}, {5, 0.3f, true}, {0.3f, 5, true}}},
        {"circle",
         R"svg(<circle cx="5" cy="5" r="3"/>)svg",
         {{5, 5, true}, {7.5f, 5, true}, {7.6f, 7.6f, false}}},
        {"ellipse", R"svg(<ellipse cx="5" cy="5" rx="4" ry="1"/>)svg", {{8.5f, 5, true}, {5, 7, false}}},
        {"line",
         R"svg(<line x1="1" y1="5" x2="9" y2="5" stroke="red" stroke-width="1"/>)svg",
         {{5, 5, true}, {5, 6.2f, false}, {0.5f, 5, false}}},
        {"polyline",
         R"svg(<polyline points="1,1 9,1 9,9" fill="none" stroke="red"/>)svg",
         {{5, 1, true}, {9, 5, true}, {5, 5, false}}},
        {"polygon", R"svg(<polygon points="0,10 10,10 5,0"/>)svg", {{5, 8, true}, {1, 1, false}}},
        {"translate",
         R"svg(<g transform="translate(5 5)"><rect width="2" height="2"/></g>)svg",
         {{6, 6, true}, {1, 1, false}}},
        {"scale",
         R"svg(<rect width="1" height="1" transform="scale(4 2)"/>)svg",
         {{3.5f, 1.5f, true}, {3.5f, 2.5f, false}}},
        {"rotate about a point",
         R"svg(<rect x="4" y="0" width="2" height="5" transform="rotate(90 5 5)"/>)svg",
         {{8, 5, true}, {5, 2, false}}},
        {"matrix",
         R"svg(<rect width="2" height="2" transform="matrix(1 0 0 1 7 7)"/>)svg",
         {{8, 8, true}, {1, 1, false}}},
        {"skewX",
         R"svg(<rect x="0" y="0" width="2" height="10" transform="skewX(45)"/>)svg",
         {{9.9f, 9, true}, {1, 9, false}, {1, 0.5f, true}}},
        {"skewY",
         R"svg(<rect x="0" y="0" width="10" height="2" transform="skewY(45)"/>)svg",
         {{9, 9.5f, true}, {9, 1, false}}},
        {"nested groups",
         R"svg(<g transform="translate(2 0)"><g transform="translate(0 6)"><rect width="2" height="2"/></g></g>)svg",
         {{3, 7, true}, {1, 7, false}, {3, 5, false}}},
        {"hidden",
         R"svg(<rect width="10" height="10" display="none"/><rect width="10" height="10" visibility="hidden"/>)svg",
         {{5, 5, false}}},
        {"nonzero hole drawn the same way round",
         R"svg(<path d="M0 0H10V10H0Z M3 3H7V7H3Z"/>)svg",
         {{5, 5, true}}},
        {"evenodd hole",
         R"svg(<path fill-rule="evenodd" d="M0 0H10V10H0Z M3 3H7V7H3Z"/>)svg",
         {{5, 5, false}, {1, 1, true}}},
        {"butt cap ends at the point",
         R"svg(<line x1="2" y1="5" x2="8" y2="5" stroke="red" stroke-width="2"/>)svg",
         {{1.6f, 5, false}, {2.4f, 5, true}}},
        {"square cap reaches half a width",
         R"svg(<line x1="2" y1="5" x2="8" y2="5" stroke="red" stroke-width="2" stroke-linecap="square"/>)svg",
         {{1.4f, 5, true}, {0.6f, 5, false}}},
        // A corner at (2, 2) of a line 2 wide: the mitred point reaches (1, 1), the bevel's
        // cut runs from (1, 2) to (2, 1), the round join is a quarter disc.
        {"miter join (the default)",
         R"svg(<polyline points="2,8 2,2 8,2" fill="none" stroke="red" stroke-width="2"/>)svg",
         {{1.1f, 1.1f, true}, {1.6f, 1.6f, true}, {5, 5, false}}},
        {"bevel join",
         R"svg(<polyline points="2,8 2,2 8,2" fill="none" stroke="red" stroke-width="2" stroke-linejoin="bevel"/>)svg",
         {{1.1f, 1.1f, false}, {1.6f, 1.6f, true}, {2, 5, true}}},
        {"round join",
         R"svg(<polyline points="2,8 2,2 8,2" fill="none" stroke="red" stroke-width="2" stroke-linejoin="round"/>)svg",
         {{1.1f, 1.1f, false}, {1.6f, 1.6f, true}, {2, 5, true}}},
        {"miter past its limit is a bevel",
         R"svg(<polyline points="2,8 2,2 8,2" fill="none" stroke="red" stroke-width="2" stroke-miterlimit="1.2"/>)svg",
         {{1.1f, 1.1f, false}, {1.6f, 1.6f, true}}},
        {"mitred rect with evenodd fill leaves the stroke whole",
         R"svg(<rect x="2" y="2" width="6" height="6" fill="none" stroke="red" stroke-width="2" fill-rule="evenodd"/>)svg",
         {{1.1f, 1.1f, true}, {5, 2, true}, {5, 5, false}}},
        {"style attribute",
         R"svg(<rect width="10" height="10" style="fill:none; stroke:#00f; stroke-width:1"/>)svg",
         {{0.2f, 5, true}, {5, 5, false}}},
    };
    for (const auto& c : cases) {
        auto s = read(doc(c.body));
        // A fatal assertion, since the next line dereferences the sprite; it ends the whole test,
        // so the cases after it do not run.
        ASSERT_TRUE(s) << c.name;
        const auto img = s->rasterize(4);
        // Ten units at 4 pixels. The probes index pixels on the strength of this size, so it is
        // checked before any of them is read.
        ASSERT_EQ(img->width(), 40);
        for (const auto& p : c.probes) {
            // Byte 3 of a pixel is its alpha.
            const int alpha = at(*img, p.x, p.y)[3];
            if (p.covered)
                EXPECT_GT(alpha, 200) << c.name << " at " << p.x << "," << p.y;
            else
                EXPECT_LT(alpha, 40) << c.name << " at " << p.x << "," << p.y;
        }
    }
}

// Mean difference in alpha over all pixels, from 0 for equal coverage to 1 for full against empty.
// Both images must have the same size, because the loops take their bounds from `a` and read `b`
// at the same places. In a 40 by 40 raster one pixel that is full in one and empty in the other
// adds 1/1600, about 0.0006.
double difference(const PixelBuffer& a, const PixelBuffer& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(a.pixel(x, y)[3] - b.pixel(x, y)[3]);
    // The 255.0 makes the division a floating-point one and scales the alpha bytes to the range 0
    // to 1.
    return sum / (a.width() * a.height() * 255.0);
}

// Two spellings of one outline must cover the same pixels. Only coverage is compared, so the
// circle pairs may run round in opposite directions, as their sweep flags do.
TEST(SvgReader, PathCommandsAbsoluteAndRelativeDrawTheSame) {
    struct Pair {
        const char* a;
        const char* b;
    };
    // The shorthand curves are checked against control points worked out by hand. S mirrors the
    // last control point about the current point: (10, 0) about (10, 5) gives (10, 10), which the
    // partner spells out with C. T does the same for Q: (5, 0) about (10, 5) gives (15, 10). In
    // the packed arc, "106 0" is the flags 1 and 0, then x 6 and y 0.
    const Pair pairs[] = {
        {"M1 1 L9 1 L9 9 L1 9 Z", "m1 1 h8 v8 H1 z"},
        {"M1 1 9 1 9 9 1 9z", "M1,1L9,1V9H1Z"},
        {"M0 5 C0 0 10 0 10 5 S0 10 0 5", "M0 5 c0-5 10-5 10 0 C10 10 0 10 0 5"},
        {"M0 5 Q5 0 10 5 T0 5", "M0 5 q5-5 10 0 Q15 10 0 5"},
        {"M2 5 A3 3 0 0 1 8 5 A3 3 0 0 1 2 5 Z", "M2 5 a3 3 0 1 0 6 0 a3 3 0 1 0 -6 0 z"},
        // Arc flags written without separators.
        {"M2 5 a3 3 0 1 0 6 0 a3 3 0 1 0 -6 0 z", "M2 5a3 3 0 106 0a3 3 0 10-6 0z"},
    };
    for (const auto& p : pairs) {
        auto a = read(doc(std::string("<path d=\"") + p.a + "\"/>"));
        auto b = read(doc(std::string("<path d=\"") + p.b + "\"/>"));
        ASSERT_TRUE(a && b);
        // A limit of 0.002 allows a total of about three full pixels out of 1600, room for
        // rounding along the edges but not for a misplaced segment.
        EXPECT_LT(difference(*a->rasterize(4), *b->rasterize(4)), 0.002) << p.a << " against " << p.b;
    }
    // Two arcs make the circle.
    auto arcs = read(doc(R"svg(<path d="M2 5 A3 3 0 0 1 8 5 A3 3 0 0 1 2 5 Z"/>)svg"));
    auto circle = read(doc(R"svg(<circle cx="5" cy="5" r="3"/>)svg"));
    // The limit is wider than for the pairs, about eight full pixels, as a path of arcs is set
    // against a separate element kind.
    EXPECT_LT(difference(*arcs->rasterize(4), *circle->rasterize(4)), 0.005);
    // A radius too small for the chord grows to fit: a half circle on it.
    auto small = read(doc(R"svg(<path d="M2 5 A1 1 0 0 1 8 5 Z"/>)svg"));
    // The chord from (2, 5) to (8, 5) is 6 long, so the radius must grow from 1 to 3, and the half
    // circle then rises to y 2. The point (5, 3) lies 2 above the chord, inside that shape but out
    // of reach of a radius of 1.
    EXPECT_GT(at(*small->rasterize(4), 5, 3)[3], 200);
}

// The far value is the x of the curve's second control point. At 108 pixels a unit 3e38 becomes
// 3.24e40, past the largest float of about 3.4e38. The other value, about 4.4e26, becomes 4.8e28,
// which a float holds but no int does, so converting it to a pixel index before clipping would be
// undefined.
TEST(SvgReader, EdgesFarBeyondTheRasterDrawWithoutReachingPastIt) {
    // Control points so far out that the curve's points overflow at the raster's density: its
    // edges are brought into the raster while still floats, so the sprite draws.
    for (const char* far : {"444444444444444444444444444.15", "3e38"}) {
        auto s = read(doc(std::string("<path d=\"M1 1 C2 2 ") + far + " 2 9 9 L1 9 Z\"/>"));
        ASSERT_TRUE(s);
        auto raster = s->rasterize(108);
        ASSERT_TRUE(raster) << far;
        // Ten units at 108 pixels: the size follows the viewBox and not the reach of the curve.
        EXPECT_EQ(raster->width(), 1080) << far;
    }
}

// Reads one pixel per case and compares all four channels. Expected colours are written as plain,
// unmultiplied values and are scaled by alpha just before the comparison.
TEST(SvgReader, ColoursOpacityAndGradients) {
    struct Case {
        const char* name;
        // Defs stand before the body here, while `doc` takes the body first; the call in the loop
        // swaps them.
        std::string defs, body;
        float x, y;
        int r, g, b, a;
    };
    // Red at the start and blue at the end, shared by the gradient cases so that a red or blue
    // pixel shows which end of the axis it lies near.
    const std::string stops =
        R"svg(<stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/>)svg";
    // The fill refers to the id g, so each gradient case must give that id to the gradient it
    // wants drawn.
    const std::string full = R"svg(<rect width="10" height="10" fill="url(#g)"/>)svg";
    // Opacities multiply: 0.5 x 0.5 x 255 is 63.75, hence the alpha of 64. In the case with a
    // stroke, the width of 4 paints from x -1 to 3, so x 1.5 lies over fill and stroke alike, and
    // pure blue shows that the two were joined before the opacity applied. For the radial centre,
    // pixel (20, 20) has its middle at 5.125, which is 0.177 from the centre or 0.035 of the
    // radius 5: red 246, blue 9.
    const Case cases[] = {
        {"hex", "", R"svg(<rect width="10" height="10" fill="#336699"/>)svg", 5, 5, 0x33, 0x66, 0x99, 255},
        {"short hex", "", R"svg(<rect width="10" height="10" fill="#f80"/>)svg", 5, 5, 255, 0x88, 0, 255},
        {"rgb()", "", R"svg(<rect width="10" height="10" fill="rgb(0, 128, 255)"/>)svg", 5, 5, 0, 128, 255,
         255},
        {"fill-opacity and group opacity multiply", "",
         R"svg(<g opacity="0.5"><rect width="10" height="10" fill="white" fill-opacity="0.5"/></g>)svg", 5, 5,
         255, 255, 255, 64},
        // A half-clear group is one picture: where its shapes overlap the lower one does not
        // show through.
        {"group opacity is one layer", "",
         R"svg(<g opacity="0.5"><rect width="10" height="10" fill="#ff0000"/><rect width="10" height="10" fill="#0000ff"/></g>)svg",
         5, 5, 0, 0, 255, 128},
        {"shape opacity with fill and stroke", "",
         R"svg(<rect x="1" y="1" width="8" height="8" fill="#ff0000" stroke="#0000ff" stroke-width="4" opacity="0.5"/>)svg",
         1.5f, 5, 0, 0, 255, 128},
        {"nested layers", "",
         R"svg(<g opacity="0.5"><g opacity="0.5"><rect width="10" height="10" fill="white"/></g></g>)svg", 5,
         5, 255, 255, 255, 64},
        {"linear, bounding box", "<linearGradient id=\"g\">" + stops + "</linearGradient>", full, 0.2f, 5,
         248, 0, 7, 255},
        {"linear, its far end", "<linearGradient id=\"g\">" + stops + "</linearGradient>", full, 9.9f, 5, 3,
         0, 252, 255},
        {"linear, user space, across",
         R"svg(<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="10">)svg" +
             stops + "</linearGradient>",
         full, 5, 9.9f, 3, 0, 252, 255},
        {"gradientTransform turns it",
         R"svg(<linearGradient id="g" gradientTransform="rotate(90 0.5 0.5)">)svg" + stops +
             "</linearGradient>",
         full, 5, 0.2f, 248, 0, 7, 255},
        {"radial centre", "<radialGradient id=\"g\">" + stops + "</radialGradient>", full, 5, 5, 246, 0, 9,
         255},
        {"radial edge", "<radialGradient id=\"g\">" + stops + "</radialGradient>", full, 9.9f, 5, 3, 0, 252,
         255},
        {"stops through href",
         "<linearGradient id=\"base\">" + stops +
             R"svg(</linearGradient><linearGradient id="g" href="#base" x1="1" x2="0"/>)svg",
         full, 0.2f, 5, 3, 0, 252, 255},
        {"xlink:href and stop-opacity",
         R"svg(<linearGradient id="base"><stop offset="0" stop-color="#fff" stop-opacity="0.5"/><stop offset="1" style="stop-color:#fff;stop-opacity:0.5"/></linearGradient>)svg"
         R"svg(<radialGradient id="g" xmlns:xlink="http://www.w3.org/1999/xlink" xlink:href="#base"/>)svg",
         full, 5, 5, 255, 255, 255, 128},
        {"one stop is a colour",
         R"svg(<linearGradient id="g"><stop offset="0.5" stop-color="#00ff00"/></linearGradient>)svg", full,
         1, 1, 0, 255, 0, 255},
    };
    for (const auto& c : cases) {
        auto s = read(doc(c.body, c.defs));
        ASSERT_TRUE(s) << c.name;
        const auto img = s->rasterize(4);
        // The pointer is used only within this pass of the loop, while `img` keeps the raster
        // alive.
        const std::uint8_t* px = at(*img, c.x, c.y);
        // Rasters are premultiplied: each colour carries its alpha.
        const double k = c.a / 255.0;
        // White at alpha 128 is stored as 128 in each colour, not 255. The colours get a tolerance
        // of 6, because the sampled pixel lies a little off the exact end of a gradient; alpha is
        // held to 3.
        EXPECT_NEAR(px[0], c.r * k, 6) << c.name;
        EXPECT_NEAR(px[1], c.g * k, 6) << c.name;
        EXPECT_NEAR(px[2], c.b * k, 6) << c.name;
        EXPECT_NEAR(px[3], c.a, 3) << c.name;
    }
}

// The viewBox starts at a negative corner, covering x -1 to 3 and y -2 to 0, so code that forgot
// to subtract the origin would get the pivot and the drawing wrong.
TEST(SvgReader, TheRootCarriesSizePivotDensityAndBorders) {
    auto s = read(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-1 -2 4 2" data-ppu="50" data-pivot="1 0" data-border="0.1 0.2 0.3 0.4"><rect x="-1" y="-2" width="4" height="1"/></svg>)svg");
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->size.x, 4);
    EXPECT_FLOAT_EQ(s->size.y, 2);
    EXPECT_FLOAT_EQ(s->pixelsPerUnit, 50);
    // x 1 is half way along; y 0 is the bottom edge, pivots count from the bottom.
    EXPECT_FLOAT_EQ(s->pivot.x, 0.5f);
    // The viewBox's y runs down, so its bottom edge is -2 + 2 = 0, and a data-pivot y of 0 is zero
    // height above it.
    EXPECT_FLOAT_EQ(s->pivot.y, 0.0f);
    // Written top right bottom left, kept left bottom right top.
    EXPECT_FLOAT_EQ(s->border[0], 0.4f);
    EXPECT_FLOAT_EQ(s->border[1], 0.3f);
    EXPECT_FLOAT_EQ(s->border[2], 0.2f);
    EXPECT_FLOAT_EQ(s->border[3], 0.1f);
    const auto img = s->rasterize(50);
    // 4 units by 2 at 50 pixels a unit.
    EXPECT_EQ(img->width(), 200);
    EXPECT_EQ(img->height(), 100);
    // Row 25 is y -2 + 25/50 = -1.5, inside the rect's -2 to -1; row 75 is y -0.5, below it.
    EXPECT_EQ(img->pixel(100, 25)[3], 255); // the rect is the top half
    EXPECT_EQ(img->pixel(100, 75)[3], 0);
    // Without data-ppu the width in pixels gives the density; without a pivot it is the middle.
    auto w = read(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 1" width="200px" height="100"/>)svg");
    ASSERT_TRUE(w);
    // 200 pixels over 2 units. The width is written with "px" and the height as a bare number, so
    // both forms must read.
    EXPECT_FLOAT_EQ(w->pixelsPerUnit, 100);
    EXPECT_FLOAT_EQ(w->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(w->pivot.y, 0.5f);
}

// A curve whose control point lies near the end of the float range is cut into the most
// pieces the reader allows, and the sprite reads and draws.
TEST(SvgReader, ACurveReachingBeyondAnyFloatStillReadsAndDraws) {
    // In the second curve the control points sit at 3e38 and -3e38. Their difference of 6e38 is
    // itself more than a float can hold, so measuring the curve must not yield an infinite or
    // undefined number of pieces.
    for (const char* d : {"M0 0 C0 1e38 1 1e38 1 0", "M0 0 C1 3e38 2 -3e38 3 0"}) {
        auto s = read(doc(std::string("<path d=\"") + d + "\" fill=\"#ff0000\" stroke=\"#000000\"/>"));
        ASSERT_TRUE(s) << d;
        ASSERT_EQ(s->shapes.size(), 1u) << d;
        const auto contours = s->shapes[0].contours(4);
        ASSERT_EQ(contours.size(), 1u) << d;
        // A floor rather than an exact count, so it still holds if the reader cuts more finely.
        EXPECT_GE(contours[0].points.size(), 256u) << d;
        EXPECT_EQ(s->texture()->width(), 40) << d;
    }
}

// Covers sizes that vanish as well as sizes that overflow. 1e-200 squared is 1e-400, zero even in
// a double, and 3e38 squared is far beyond a float. In the scaled group 1e9 x 1e30 gives 1e39, so
// there the overflow comes from the transform, not from the numbers as written.
TEST(SvgReader, ArcsAndStrokesNoFloatCanHoldDrawWithoutAnIndexTheyDoNotFit) {
    const char* cases[] = {
        // Radii whose squares underflow: the arc is the line it all but is.
        R"svg(<path d="M1 1 A1e-200 1e-200 0 0 1 9 9" stroke="#000000" stroke-width="1"/>)svg",
        R"svg(<path d="M1 1 A3e38 3e38 0 0 1 9 9 Z" fill="#ff0000" stroke="#000000"/>)svg",
        // A stroked line from inside the raster to the edge of the floats, and one wholly beyond.
        R"svg(<path d="M1 1 L3e38 1" stroke="#000000" stroke-width="1"/>)svg",
        R"svg(<path d="M-3e38 -3e38 L3e38 3e38" stroke="#000000" stroke-width="2"/>)svg",
        R"svg(<g transform="scale(1e30)"><line x1="0" y1="0" x2="1e9" y2="1" stroke="#000000"/></g>)svg",
    };
    // These cases ask only for a sprite and a raster; what the first one draws is examined after
    // the loop.
    for (const char* body : cases) {
        auto s = read(doc(body));
        ASSERT_TRUE(s) << body;
        ASSERT_TRUE(s->rasterize(4)) << body;
    }
    // The underflowing arc is a line of points a float holds, drawn through the middle.
    auto tiny =
        read(doc(R"svg(<path d="M1 1 A1e-200 1e-200 0 0 1 9 9" stroke="#000000" stroke-width="1"/>)svg"));
    // Looks at the points themselves, since a division by the vanished radius would leave NaN or
    // infinity in them. `at(0)` throws if no shape was kept, instead of reading past the end.
    for (const auto& contour : tiny->shapes.at(0).contours(4))
        for (const Vec2 p : contour.points)
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // The underflowing arc still draws its line through the middle.
    auto arc =
        read(doc(R"svg(<path d="M1 1 A1e-200 1e-200 0 0 1 9 9" stroke="#000000" stroke-width="1"/>)svg"));
    // The straight line from (1, 1) to (9, 9) passes through (5, 5), so paint there shows that the
    // arc became a line and was not dropped.
    EXPECT_GT(at(*arc->rasterize(4), 5, 5)[3], 100);
}

// Goes 500 shapes past the limit, so a message for each shape left out would show up as hundreds
// of problems.
TEST(SvgReader, ASpriteOfMoreShapesThanAnyDrawsItsFirstAndSaysSoOnce) {
    std::string body;
    for (std::size_t i = 0; i < SvgReader::kShapesMost + 500; ++i)
        body += "<rect width=\"1\" height=\"1\"/>\n";
    std::vector<std::string> problems;
    auto s = read(doc(body), &problems);
    ASSERT_TRUE(s);
    // The sprite is cut at the limit rather than refused: exactly the permitted number of shapes
    // is kept.
    EXPECT_EQ(s->shapes.size(), SvgReader::kShapesMost);
    ASSERT_EQ(problems.size(), 1u);
    // The text spells out 4000, so a change to `kShapesMost` needs this string changed with it.
    EXPECT_NE(problems[0].find("more than 4000 shapes in one sprite; the rest is left out"),
              std::string::npos)
        << problems[0];
}

// Each input holds exactly one fault, and the test fails if the reader reports it twice or adds a
// follow-on complaint. Faults in an element or attribute leave a sprite; faults in the root's own
// attributes or in the XML leave none.
TEST(SvgReader, EachThingItCannotDrawIsOneLineWithFileLineAndElement) {
    struct Case {
        std::string text;
        const char* line; // "Art.svg:LINE: " at the start
        const char* what;
        bool sprite; // whether the rest still makes a sprite
    };
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">\n";
    const Case cases[] = {
        {head + "<rect width=\"1\" height=\"1\"/>\n<text x=\"1\">Hi</text>\n</svg>",
         "Art.svg:3: ", "<text>: unsupported element", true},
        {head + "<rect id=\"door\" width=\"1\" height=\"1\" filter=\"url(#blur)\"/>\n</svg>",
         "Art.svg:2: ", "<rect id=\"door\">: unsupported attribute \"filter\"", true},
        {head + "<circle r=\"1\" fill=\"rebeccapurple\"/>\n</svg>",
         "Art.svg:2: ", "<circle>: fill \"rebeccapurple\"", true},
        {head + "<circle r=\"1\" style=\"fill:red;mask:url(#m)\"/>\n</svg>",
         "Art.svg:2: ", "unsupported style property \"mask\"", true},
        {head + "<path d=\"M0 0 L5\"/>\n</svg>", "Art.svg:2: ", "<path>: path data: a number is missing",
         true},
        {head + "<path d=\"L5 5\"/>\n</svg>", "Art.svg:2: ", "path data starts with a command", true},
        {head + "<path d=\"M0 0 L1e308 5\"/>\n</svg>",
         "Art.svg:2: ", "path data: a number is missing or malformed near \"1e308 5\"", true},
        {"<svg viewBox=\"2e11 0 10 10\"/>",
         "Art.svg:1: ", "viewBox \"2e11 0 10 10\" reaches beyond 1000000 units", false},
        {head + "<path d=\"M0 0 X5 5\"/>\n</svg>", "Art.svg:2: ", "unknown command 'X'", true},
        {head + "<rect width=\"10%\" height=\"1\"/>\n</svg>", "Art.svg:2: ", "width \"10%\" is not a length",
         true},
        {head + "<polygon points=\"0,0 1\"/>\n</svg>", "Art.svg:2: ", "points is not a list", true},
        {head + "<g transform=\"spin(3)\">\n<rect width=\"1\" height=\"1\"/></g>\n</svg>",
         "Art.svg:2: ", "unknown function \"spin\"", true},
        {head + "<line x2=\"5\" stroke=\"red\" stroke-linejoin=\"arcs\"/>\n</svg>",
         "Art.svg:2: ", "stroke-linejoin \"arcs\"", true},
        {head + "<rect width=\"1\" height=\"1\" fill=\"url(#nowhere)\"/>\n</svg>",
         "Art.svg:2: ", "url(#nowhere): no gradient", true},
        {head + "<defs><linearGradient id=\"g\" spreadMethod=\"reflect\"><stop offset=\"0\"/><stop "
                "offset=\"1\"/></linearGradient></defs>\n"
                "<rect width=\"1\" height=\"1\" fill=\"url(#g)\"/>\n</svg>",
         "Art.svg:3: ", "spreadMethod \"reflect\"", true},
        {head + "<defs><radialGradient id=\"g\" fx=\"0.1\"><stop offset=\"0\"/><stop "
                "offset=\"1\"/></radialGradient></defs>\n"
                "<rect width=\"1\" height=\"1\" fill=\"url(#g)\"/>\n</svg>",
         "Art.svg:3: ", "focal point", true},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\">\n</svg>", "Art.svg:1: ", "needs a viewBox", false},
        {"<svg viewBox=\"0 0 0 1\"/>", "Art.svg:1: ", "positive size", false},
        {"<svg viewBox=\"0 0 100 1\" data-ppu=\"100\"/>", "Art.svg:1: ", "4096 pixels", false},
        {"<svg viewBox=\"0 0 1 1\" data-pivot=\"middle\"/>", "Art.svg:1: ", "data-pivot", false},
        {head + "<rect>\n</svg>", "Art.svg:", "not well-formed XML", false},
        {"<html/>", "Art.svg:1: ", "the root element is <svg>", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        auto s = read(c.text, &problems);
        // Fatal, because the checks after it read `problems[0]`.
        ASSERT_EQ(problems.size(), 1u) << c.text;
        // `rfind` with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(problems[0].rfind(c.line, 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(c.what), std::string::npos) << problems[0];
        EXPECT_EQ(s != nullptr, c.sprite) << problems[0];
    }
    // What is left of a sprite still draws.
    std::vector<std::string> ignored;
    // Uses the first case, where the rect survives the unsupported text. The list is passed only
    // so that `read` does not fail the test over the expected complaint.
    EXPECT_EQ(read(cases[0].text, &ignored)->shapes.size(), 1u);
    // Gradients that build on each other in a ring end the chain; with no stops the shape is
    // not filled.
    auto ring = read(doc(R"svg(<rect width="10" height="10" fill="url(#a)"/>)svg",
                         R"svg(<linearGradient id="a" href="#b"/><linearGradient id="b" href="#a"/>)svg"));
    // Gradient a takes its stops from b and b from a, so following the references without a stop
    // would never end. The ring is not reported as a problem, since `read` is called without a
    // list here.
    ASSERT_TRUE(ring);
    // With neither a fill nor a stroke the rect has nothing to paint, and it is not kept as a
    // shape; the sprite itself still exists.
    EXPECT_TRUE(ring->shapes.empty());
    // Another program's own elements and attributes are passed over.
    std::vector<std::string> problems;
    // Mixes names under a foreign prefix with plain SVG ones that draw nothing, such as metadata,
    // title, class and version. None may be reported, and the one rect must still be kept.
    auto s = read(
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:ed="urn:editor" viewBox="0 0 1 1" version="1.1"><ed:view ed:zoom="2"/><metadata/><title>t</title><rect class="a" ed:label="x" width="1" height="1"/></svg>)svg",
        &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->shapes.size(), 1u);
}

} // namespace
} // namespace woolly
